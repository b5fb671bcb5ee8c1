// Stock objects, made on first use and never freed.
#ifndef QV_GDI32_STOCK_H
#define QV_GDI32_STOCK_H

#include "object.h"

// The stock object for a GetStockObject index, or NULL for an unknown index.
HGDIOBJ GdiStockObject(int i);

#endif
