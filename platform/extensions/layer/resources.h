/* The program's compiled resources (.res bytes), embedded in each executable
   that needs them and registered before main runs. */
#ifndef QV_LAYER_RESOURCES_H
#define QV_LAYER_RESOURCES_H
#include <windef.h>
QV_EXTERN_C_BEGIN
/* Makes the resources in a .res image findable through FindResourceA for the
   process's module. The bytes must stay valid for the process's lifetime. */
void LayerRegisterResources(const void* pvRes, DWORD cbRes);
QV_EXTERN_C_END
#endif
