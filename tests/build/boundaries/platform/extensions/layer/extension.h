/* A header the layer exports on purpose. */
#define FIXTURE_EXTENSION 1
