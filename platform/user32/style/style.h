/* The controls' classic look: stateless routines that draw one element each
   into any DC with GDI's public API, in the colours and metrics of the
   classic scheme below, which USER reports as the system's (GetSysColor,
   GetSystemMetrics). They keep nothing between calls, restore every DC
   attribute they change and call nothing of USER; the controls decide what
   state to show. */
#ifndef QV_USER32_STYLE_H
#define QV_USER32_STYLE_H
#include <windows.h>

QV_EXTERN_C_BEGIN

/* Size of the check box square, and the gap between it and the label. */
#define STYLE_CHECK_SIZE 13
#define STYLE_CHECK_GAP 4
/* Width of each sunken or raised 3-D edge. */
#define STYLE_EDGE 2

/* The scheme: a COLOR_* index's colour (0 for an unknown index), the number
   of indexes, and an SM_* metric of the look (0 for one it does not set:
   the screen's size is USER's). */
COLORREF StyleSchemeColor(int nIndex);
int StyleSchemeColorCount(void);
int StyleSchemeMetric(int nIndex);

/* Text in *prc as DrawTextA draws it (same formats and result); 0 for bad
   arguments. */
int StyleDrawText(HDC hdc, const char* pszText, int cchText, RECT* prc, UINT format);
/* The dotted focus rectangle as DrawFocusRect draws it: drawn again in the
   same place, it disappears. */
void StyleDrawFocusRect(HDC hdc, const RECT* prc);

/* Fills *prc with the colour itself (no brush object to manage). */
void StyleFillRect(HDC hdc, const RECT* prc, COLORREF color);

/* The 2-px sunken edge of edit and combo fields along the inside of *prc:
   outer 3DSHADOW/3DHIGHLIGHT, inner 3DDKSHADOW/3DLIGHT. */
void StyleDrawSunkenEdge(HDC hdc, const RECT* prc);
/* The 2-px raised edge of a button face: outer 3DLIGHT/3DDKSHADOW, inner
   3DHIGHLIGHT/3DSHADOW. */
void StyleDrawRaisedEdge(HDC hdc, const RECT* prc);
/* *prc less its edge on every side. */
void StyleEdgeInterior(const RECT* prc, RECT* prcInterior);

/* The combo box's drop-down button inside a field *prcCombo (the edge
   included): the right part of the interior, SM_CXVSCROLL wide. */
void StyleComboButtonRect(const RECT* prcCombo, RECT* prcButton);
/* The part of the field left of the button, where the text goes. */
void StyleComboTextRect(const RECT* prcCombo, RECT* prcText);
/* The black down-arrow centred in *prc (embossed grey when disabled). */
void StyleDrawDownArrow(HDC hdc, const RECT* prc, BOOL fEnabled);
/* The drop-down button: a raised 3DFACE button with the arrow, or, pressed,
   flat with a 3DSHADOW frame and the arrow one pixel down and right. */
void StyleDrawComboButton(HDC hdc, const RECT* prcButton, BOOL fPressed, BOOL fEnabled);

typedef struct StyleComboState {
    BOOL fEnabled;
    BOOL fFocused; /* a drop-down list shows its text highlighted, with the focus rectangle */
    BOOL fButtonPressed;
    BOOL fDropDownList;  /* CBS_DROPDOWNLIST: the field shows pszText itself */
    const char* pszText; /* the selected item (drop-down list only); NULL for none */
    HFONT hFont;         /* NULL: the DC's font */
} StyleComboState;
/* The whole closed combo box: sunken edge, field background (WINDOW, or
   3DFACE when disabled), the text of a drop-down list, and the button. A
   CBS_DROPDOWN's edit field draws its own text over the text rectangle. */
void StyleDrawCombo(HDC hdc, const RECT* prcCombo, const StyleComboState* pState);

typedef struct StyleListState {
    const char* const* ppszItems;
    int cItems;
    int iTop;        /* first item shown */
    int iSelected;   /* highlighted item; -1 for none */
    BOOL fFocusItem; /* the focus rectangle around the selected item */
    int cyItem;      /* item height; 0 for the font's tmHeight */
    HFONT hFont;     /* NULL: the DC's font */
} StyleListState;
/* The dropped list: WINDOW background, 1-px black frame, one item per cyItem
   in WINDOWTEXT, the selected one in HIGHLIGHTTEXT on HIGHLIGHT. */
void StyleDrawDropList(HDC hdc, const RECT* prcList, const StyleListState* pState);
/* The rectangle of item i of a list drawn in *prcList (it may lie outside). */
void StyleDropListItemRect(HDC hdc, const RECT* prcList, const StyleListState* pState, int i, RECT* prcItem);

typedef struct StyleCheckState {
    BOOL fChecked;
    BOOL fEnabled;
    BOOL fPressed;       /* the mouse is held down on it: the box turns 3DFACE */
    BOOL fFocused;       /* the focus rectangle around the label */
    BOOL fHidePrefix;    /* keyboard cues hidden: no mnemonic underline */
    const char* pszText; /* the label, with '&' before the mnemonic letter */
    HFONT hFont;         /* NULL: the DC's font */
} StyleCheckState;
/* A check box in its client rectangle *prc: the 13 x 13 sunken box at the
   left, vertically centred, white with a black check mark (3DFACE and a
   3DSHADOW mark when disabled), the label right of it in BTNTEXT (GRAYTEXT
   when disabled) on 3DFACE, and the focus rectangle around the label. */
void StyleDrawCheckBox(HDC hdc, const RECT* prc, const StyleCheckState* pState);
/* Where StyleDrawCheckBox puts the box. */
void StyleCheckBoxRect(const RECT* prc, RECT* prcBox);

typedef struct StyleEditState {
    const char* pszText;
    int cchText;            /* -1: up to the NUL */
    BOOL fRightAlign;       /* ES_RIGHT */
    BOOL fEnabled;          /* disabled: GRAYTEXT on 3DFACE, no selection */
    BOOL fShowSelection;    /* focused (or ES_NOHIDESEL) */
    int iSelStart, iSelEnd; /* either order; equal for none */
    int xScroll;            /* pixels of text scrolled out at the left */
    HFONT hFont;            /* NULL: the DC's font */
    /* The x of each boundary 0..cchText from the text's start, as the DC
       measures the text; NULL to measure it. With them a long text costs
       only what is visible. */
    const int* pxBoundaries;
} StyleEditState;
/* A single-line edit's text in its formatting rectangle *prcText: the
   background, the text left aligned (scrolled by xScroll) or ending at the
   right margin, and the selection in HIGHLIGHTTEXT on HIGHLIGHT. Only the
   characters that can show are drawn. */
void StyleDrawEditText(HDC hdc, const RECT* prcText, const StyleEditState* pState);
/* The x of the boundary before character i as StyleDrawEditText places the
   text (for the caret and for hit tests). */
int StyleEditCharX(HDC hdc, const RECT* prcText, const StyleEditState* pState, int i);

QV_EXTERN_C_END
#endif
