/* Standard dialog control identifiers. */
#ifndef QV_DLGS_H
#define QV_DLGS_H
/* Numbers the controls that a dialog template and its procedure share, in consecutive runs: chx1
   is 0x0410, chx2 0x0411. */
#define chx1 0x0410
#define chx2 0x0411
#define chx3 0x0412
#define chx4 0x0413
#define cmb1 0x0470
#define cmb2 0x0471
#define cmb3 0x0472
#define cmb4 0x0473
#define edt1 0x0480
#define edt2 0x0481
#define edt3 0x0482
#define edt4 0x0483
#define edt5 0x0484
#define edt6 0x0485
#endif
