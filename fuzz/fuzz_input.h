// What the fuzz targets share: the bytes read as numbers that lean towards
// the small values and edges GDI and USER treat specially, while every value
// stays reachable.
#ifndef QV_FUZZ_INPUT_H
#define QV_FUZZ_INPUT_H

#include <fuzzer/FuzzedDataProvider.h>

#include <stdint.h>
#include <string.h>

#include <limits>

template <class T>
T PickNumber(FuzzedDataProvider& in, T nSmall = 300)
{
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return in.ConsumeIntegralInRange<T>(std::numeric_limits<T>::is_signed ? (T)-nSmall : 0, nSmall);
    case 1: {
        static const int64_t c_rgEdges[] = {0, 1, -1, 2, 0x7FFF, -0x8000, 0xFFFF, 0x7FFFFFFF, INT32_MIN, 0xFFFFFFFF};
        return (T)c_rgEdges[in.ConsumeIntegralInRange<size_t>(0, sizeof(c_rgEdges) / sizeof(c_rgEdges[0]) - 1)];
    }
    default:
        return in.ConsumeIntegral<T>();
    }
}

// A FLOAT as a transform field holds it: a usual value, an edge, or any
// bit pattern (infinities and NaNs included).
inline float PickFloat(FuzzedDataProvider& in)
{
    static const float c_rgUsual[] = {0.0f, 1.0f, -1.0f, 0.5f, 2.0f, 0.866025f, -0.5f, 1e-30f, 1e30f, -3.0f};
    if (in.ConsumeBool())
        return c_rgUsual[in.ConsumeIntegralInRange<size_t>(0, sizeof(c_rgUsual) / sizeof(c_rgUsual[0]) - 1)];
    uint32_t dw = in.ConsumeIntegral<uint32_t>();
    float r;
    memcpy(&r, &dw, sizeof(r));
    return r;
}

#endif
