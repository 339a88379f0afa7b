// The messages, styles, notification codes and plain records of the
// editor's window layer, with the values the editor's code expects. The
// window layer's own header already holds the common window messages.
#pragma once

#include <cstdint>

#include "platform/win32/Debug.h"
#include "platform/win32/FileSearch.h"
#include "platform/win32/Win32Types.h"
#include "platform/win32/Window.h"

using COLORREF = DWORD;
using DWORD_PTR = uintptr_t;
using LONG_PTR = intptr_t;
using LPCTSTR = const char*;
using LPTSTR = char*;
using LPSTR = char*;
using HFONT = void*;
using HBITMAP = void*;
using HIMAGELIST = void*;
using HTREEITEM = void*;

// Red sits in the lowest byte: RGB(0x12, 0x34, 0x56) is 0x00563412, the reverse of the usual web
// notation. Each part is cut to 8 bits, not clamped, so 256 becomes 0 and -1 becomes 255.
constexpr COLORREF RGB(int r, int g, int b) { return COLORREF(r & 0xFF) | (COLORREF(g & 0xFF) << 8) | (COLORREF(b & 0xFF) << 16); }
// These three undo RGB and answer 0 to 255. From 0x00563412 they take 0x12, 0x34 and 0x56; the top
// byte is ignored.
constexpr int GetRValue(COLORREF c) { return int(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return int((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return int((c >> 16) & 0xFF); }

struct SIZE {
    LONG cx, cy;
};

// --- Messages beyond the window layer's
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
// The seven colour messages run in the same order as the CTLCOLOR_ codes below, so one converts to
// the other by adding: 0x0132 + CTLCOLOR_STATIC (6) is 0x0138, WM_CTLCOLORSTATIC. Keep both rows
// in step.
constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;
constexpr UINT WM_CTLCOLOREDIT = 0x0133;
constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
constexpr UINT WM_CTLCOLORBTN = 0x0135;
constexpr UINT WM_CTLCOLORDLG = 0x0136;
constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
constexpr UINT CTLCOLOR_MSGBOX = 0;
constexpr UINT CTLCOLOR_EDIT = 1;
constexpr UINT CTLCOLOR_LISTBOX = 2;
constexpr UINT CTLCOLOR_BTN = 3;
constexpr UINT CTLCOLOR_DLG = 4;
constexpr UINT CTLCOLOR_SCROLLBAR = 5;
constexpr UINT CTLCOLOR_STATIC = 6;
// Registered messages take numbers from here on.
constexpr UINT kFirstRegisteredMessage = 0xC000;

// Extended styles have a style word of their own. Their bits mean something else in the ordinary
// style word, so the two must not be mixed.
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;

// --- Notifications in general
struct NMHDR {
    // The larger notification records below start with this header. A WM_NOTIFY handler gets a
    // pointer to the header, reads the code, and only then casts to the full record, so the header
    // must stay their first member.
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};
// Codes of WM_NOTIFY are small negative numbers held unsigned: UINT(-2) is 0xFFFFFFFE. Compare
// them with NMHDR::code as UINT; a signed or 64-bit -2 need not match.
constexpr UINT NM_CLICK = UINT(-2);
constexpr UINT NM_DBLCLK = UINT(-3);
constexpr UINT NM_RCLICK = UINT(-5);
constexpr UINT NM_SETFOCUS = UINT(-7);
constexpr UINT NM_KILLFOCUS = UINT(-8);
constexpr UINT NM_RELEASEDCAPTURE = UINT(-16);

// --- Edit
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD ES_WANTRETURN = 0x1000;
constexpr DWORD ES_NUMBER = 0x2000;
constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_LIMITTEXT = 0x00C5;
// The same number as EM_LIMITTEXT, so a switch can have a case for only one of the two names.
constexpr UINT EM_SETLIMITTEXT = 0x00C5;
constexpr UINT EM_SETREADONLY = 0x00CF;
constexpr UINT EM_GETLIMITTEXT = 0x00D5;
constexpr UINT EM_SHOWBALLOONTIP = 0x1503;
constexpr int TTI_NONE = 0;
constexpr int TTI_INFO = 1;
constexpr int TTI_WARNING = 2;
constexpr int TTI_ERROR = 3;
constexpr UINT EM_HIDEBALLOONTIP = 0x1504;
// These codes come with WM_COMMAND, in the high word of wParam above the control's id, which is
// why they are WORD. EN_CHANGE from control 5 makes 0x03000005.
constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD EN_UPDATE = 0x0400;

// --- Button and static
constexpr DWORD BS_OWNERDRAW = 0x0000000B;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
// The check state is a number in the two lowest bits, where 2 is the third state. BST_PUSHED is a
// separate bit on top, so mask it off before comparing the check state.
constexpr UINT BST_INDETERMINATE = 2;
constexpr UINT BST_PUSHED = 4;
// From here to SS_BITMAP the values are kinds, not flags, and share bits: SS_BITMAP (0xE) contains
// SS_RIGHT (0x2). Mask with SS_TYPEMASK and compare for equality: 0x10E & 0x1F is 0xE, a bitmap
// with SS_NOTIFY.
constexpr DWORD SS_RIGHT = 0x2;
constexpr DWORD SS_ICON = 0x3;
constexpr DWORD SS_BLACKFRAME = 0x7;
constexpr DWORD SS_OWNERDRAW = 0xD;
constexpr DWORD SS_BITMAP = 0xE;
constexpr DWORD SS_TYPEMASK = 0x1F;
// Bits from here on lie above SS_TYPEMASK and can be combined with any kind and tested one by one.
constexpr DWORD SS_NOTIFY = 0x100;
constexpr DWORD SS_CENTERIMAGE = 0x200;
constexpr DWORD SS_SUNKEN = 0x1000;

// --- List box
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_INSERTSTRING = 0x0181;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_SELECTSTRING = 0x018C;
constexpr UINT LB_DIR = 0x018D;
constexpr UINT LB_FINDSTRING = 0x018F;
constexpr UINT LB_SETTABSTOPS = 0x0192;
constexpr UINT LB_GETHORIZONTALEXTENT = 0x0193;
constexpr UINT LB_SETHORIZONTALEXTENT = 0x0194;
constexpr UINT LB_GETITEMDATA = 0x0199;
constexpr UINT LB_SETITEMDATA = 0x019A;
constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;
constexpr LRESULT LB_OKAY = 0;
// Indexes start at 0, so failures are negative. LB_OKAY equals the first index, so a test for zero
// can't tell failure; a test for less than 0 also covers LB_ERRSPACE.
constexpr LRESULT LB_ERR = -1;
constexpr LRESULT LB_ERRSPACE = -2;
constexpr WORD LBN_SELCHANGE = 1;
constexpr WORD LBN_DBLCLK = 2;
constexpr WORD LBN_SETFOCUS = 4;
constexpr WORD LBN_KILLFOCUS = 5;
constexpr DWORD LBS_NOTIFY = 0x0001;
constexpr DWORD LBS_SORT = 0x0002;
constexpr DWORD LBS_HASSTRINGS = 0x0040;
constexpr DWORD LBS_USETABSTOPS = 0x0080;
constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
constexpr UINT DDL_READWRITE = 0x0000;
constexpr UINT DDL_DIRECTORY = 0x0010;

// --- Combo box (the rest are the window layer's)
constexpr DWORD CBS_DROPDOWN = 0x0002;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_INSERTSTRING = 0x014A;
constexpr UINT CB_FINDSTRING = 0x014C;
constexpr UINT CB_SELECTSTRING = 0x014D;
constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
constexpr LRESULT CB_ERRSPACE = -2;
// Combo and list box codes overlap with different meanings: 4 is CBN_KILLFOCUS here but
// LBN_SETFOCUS for a list box. A handler must know which kind of control sent the code.
constexpr WORD CBN_DBLCLK = 2;
constexpr WORD CBN_SETFOCUS = 3;
constexpr WORD CBN_KILLFOCUS = 4;
constexpr WORD CBN_SELENDOK = 9;

// --- Scroll bars
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;
constexpr int SB_BOTH = 3;
// Up and left share a number, as do down and right, so one switch serves both directions, and
// naming both in it would be a duplicate case. Whether WM_HSCROLL or WM_VSCROLL came tells the
// direction.
constexpr UINT SB_LINEUP = 0;
constexpr UINT SB_LINELEFT = 0;
constexpr UINT SB_LINEDOWN = 1;
constexpr UINT SB_LINERIGHT = 1;
constexpr UINT SB_PAGEUP = 2;
constexpr UINT SB_PAGELEFT = 2;
constexpr UINT SB_PAGEDOWN = 3;
constexpr UINT SB_PAGERIGHT = 3;
constexpr UINT SB_THUMBPOSITION = 4;
constexpr UINT SB_THUMBTRACK = 5;
constexpr UINT SB_TOP = 6;
constexpr UINT SB_BOTTOM = 7;
constexpr UINT SB_ENDSCROLL = 8;
constexpr UINT SIF_RANGE = 0x01;
constexpr UINT SIF_PAGE = 0x02;
constexpr UINT SIF_POS = 0x04;
constexpr UINT SIF_DISABLENOSCROLL = 0x08;
constexpr UINT SIF_TRACKPOS = 0x10;
// The sum is 0x17. SIF_DISABLENOSCROLL (0x08) is left out because it asks for a behaviour and does
// not stand for a field of SCROLLINFO.
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
// The caller sets cbSize and fMask before use. The SIF_ bits in fMask say which of the other
// fields count; the rest are not meant to be read.
struct SCROLLINFO {
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos;
};
// Zero enables: the ESB_ values name the arrows that are taken away, so these can't be used as a
// yes or no.
constexpr UINT ESB_ENABLE_BOTH = 0;
constexpr UINT ESB_DISABLE_BOTH = 3;

// --- System values
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr UINT SPI_GETWHEELSCROLLLINES = 0x0068;
constexpr UINT SPI_SETWHEELSCROLLLINES = 0x0069;
// All bits set (0xFFFFFFFF) means a page per wheel step. Test for it before using the setting as a
// number of lines, or the product is nonsense.
constexpr UINT WHEEL_PAGESCROLL = UINT(-1);

// --- Trackbar
constexpr UINT TBM_GETPOS = WM_USER;
// Numbers from WM_USER up belong to each control class separately: WM_USER + 1 is this message for
// a trackbar but TTM_ACTIVATE for a tooltip. Such a message means nothing until the class of the
// receiving window is known.
constexpr UINT TBM_GETRANGEMIN = WM_USER + 1;
constexpr UINT TBM_GETRANGEMAX = WM_USER + 2;
constexpr UINT TBM_SETPOS = WM_USER + 5;
constexpr UINT TBM_SETRANGE = WM_USER + 6;
constexpr UINT TBM_SETRANGEMIN = WM_USER + 7;
constexpr UINT TBM_SETRANGEMAX = WM_USER + 8;
constexpr UINT TBM_SETTICFREQ = WM_USER + 20;
constexpr UINT TBM_SETPAGESIZE = WM_USER + 21;
constexpr UINT TBM_SETLINESIZE = WM_USER + 23;
constexpr DWORD TBS_AUTOTICKS = 0x0001;
constexpr DWORD TBS_VERT = 0x0002;
constexpr DWORD TBS_BOTH = 0x0008;
constexpr DWORD TBS_NOTICKS = 0x0010;
// The trackbar's codes match the scroll bar's from SB_LINEUP (0) to SB_ENDSCROLL (8), and both
// arrive with WM_HSCROLL or WM_VSCROLL. The handler tells the two apart by the control that sent
// them.
constexpr UINT TB_LINEUP = 0;
constexpr UINT TB_LINEDOWN = 1;
constexpr UINT TB_PAGEUP = 2;
constexpr UINT TB_PAGEDOWN = 3;
constexpr UINT TB_THUMBPOSITION = 4;
constexpr UINT TB_THUMBTRACK = 5;
constexpr UINT TB_TOP = 6;
constexpr UINT TB_BOTTOM = 7;
constexpr UINT TB_ENDTRACK = 8;

// --- Up-down
constexpr UINT UDM_SETRANGE = WM_USER + 101;
constexpr UINT UDM_GETRANGE = WM_USER + 102;
constexpr UINT UDM_SETPOS = WM_USER + 103;
constexpr UINT UDM_GETPOS = WM_USER + 104;
constexpr UINT UDM_SETBUDDY = WM_USER + 105;
constexpr UINT UDM_GETBUDDY = WM_USER + 106;
// The older range message packs both limits into one parameter at 16 bits each. This one and its
// companions carry full 32-bit values, so use them for numbers beyond 32767.
constexpr UINT UDM_SETRANGE32 = WM_USER + 111;
constexpr UINT UDM_GETRANGE32 = WM_USER + 112;
constexpr UINT UDM_SETPOS32 = WM_USER + 113;
constexpr UINT UDM_GETPOS32 = WM_USER + 114;
constexpr DWORD UDS_WRAP = 0x0001;
constexpr DWORD UDS_SETBUDDYINT = 0x0002;
constexpr DWORD UDS_ALIGNRIGHT = 0x0004;
constexpr DWORD UDS_AUTOBUDDY = 0x0010;
constexpr DWORD UDS_ARROWKEYS = 0x0020;
constexpr DWORD UDS_NOTHOUSANDS = 0x0080;
constexpr UINT UDN_DELTAPOS = UINT(-722);
// Sent with UDN_DELTAPOS before the value changes: iPos is the position still in force and iDelta
// the step proposed. At 10 with a step of -1 the new value would be 9.
struct NMUPDOWN {
    NMHDR hdr;
    int iPos;
    int iDelta;
};

// --- Date and time picker (SYSTEMTIME is in Win32Types.h)
constexpr UINT DTM_GETSYSTEMTIME = 0x1001;
constexpr UINT DTM_SETSYSTEMTIME = 0x1002;
constexpr UINT DTM_SETFORMATA = 0x1005;
// Success is zero here, so compare with GDT_VALID by name instead of testing for true. GDT_ERROR
// is 0xFFFFFFFF, which is also non-zero, as GDT_NONE is.
constexpr DWORD GDT_VALID = 0;
constexpr DWORD GDT_NONE = 1;
constexpr DWORD GDT_ERROR = DWORD(-1);
constexpr UINT DTN_DATETIMECHANGE = UINT(-759);
// The time in st has a meaning only when dwFlags is GDT_VALID. With GDT_NONE the picker holds no
// date.
struct NMDATETIMECHANGE {
    NMHDR nmhdr;
    DWORD dwFlags;
    SYSTEMTIME st;
};

// --- Tree view
constexpr DWORD TVS_HASBUTTONS = 0x0001;
constexpr DWORD TVS_HASLINES = 0x0002;
constexpr DWORD TVS_LINESATROOT = 0x0004;
constexpr DWORD TVS_DISABLEDRAGDROP = 0x0010;
constexpr int TVSIL_NORMAL = 0;
constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;
constexpr DWORD TVS_CHECKBOXES = 0x0100;
constexpr UINT TVM_INSERTITEMA = 0x1100;
constexpr UINT TVM_DELETEITEM = 0x1101;
constexpr UINT TVM_EXPAND = 0x1102;
constexpr UINT TVM_GETCOUNT = 0x1105;
constexpr UINT TVM_SETIMAGELIST = 0x1109;
constexpr UINT TVM_GETNEXTITEM = 0x110A;
constexpr UINT TVM_SELECTITEM = 0x110B;
constexpr UINT TVM_GETITEMA = 0x110C;
constexpr UINT TVM_SETITEMA = 0x110D;
constexpr UINT TVN_SELCHANGINGA = UINT(-401);
constexpr UINT TVN_SELCHANGEDA = UINT(-402);
// The names without the A stand for the byte-string forms, as LPTSTR is char* here. Both names are
// one number, so handle only one of them in a switch.
constexpr UINT TVN_SELCHANGING = TVN_SELCHANGINGA;
constexpr UINT TVN_SELCHANGED = TVN_SELCHANGEDA;
constexpr UINT TVGN_ROOT = 0x0;
constexpr UINT TVGN_NEXT = 0x1;
constexpr UINT TVGN_PREVIOUS = 0x2;
constexpr UINT TVGN_PARENT = 0x3;
constexpr UINT TVGN_CHILD = 0x4;
constexpr UINT TVGN_CARET = 0x9;
constexpr UINT TVE_COLLAPSE = 0x1;
constexpr UINT TVE_EXPAND = 0x2;
// An action of its own, though 3 equals TVE_COLLAPSE | TVE_EXPAND. Compare the action for
// equality; a bit test would take a toggle for a collapse.
constexpr UINT TVE_TOGGLE = 0x3;
constexpr UINT TVIF_TEXT = 0x01;
constexpr UINT TVIF_IMAGE = 0x02;
constexpr UINT TVIF_PARAM = 0x04;
constexpr UINT TVIF_STATE = 0x08;
constexpr UINT TVIF_HANDLE = 0x10;
constexpr UINT TVIF_SELECTEDIMAGE = 0x20;
constexpr UINT TVIS_SELECTED = 0x0002;
constexpr UINT TVIS_EXPANDED = 0x0020;
// These four bits hold the number of the state image, shifted left by 12. With check boxes image 1
// is empty and 2 is ticked, so 0x1000 is off and 0x2000 on; zero means no state image.
constexpr UINT TVIS_STATEIMAGEMASK = 0xF000;
constexpr UINT TVC_UNKNOWN = 0;
constexpr UINT TVC_BYMOUSE = 1;
constexpr UINT TVC_BYKEYBOARD = 2;
// These four are marks, not items: -0x10000 to -0x0FFFD as pointer values. Compare a handle with
// them before following it. They are inline const because a cast from integer to pointer can't be
// constexpr, and inline keeps one definition however many sources include this.
inline const HTREEITEM TVI_ROOT = reinterpret_cast<HTREEITEM>(intptr_t(-0x10000));
inline const HTREEITEM TVI_FIRST = reinterpret_cast<HTREEITEM>(intptr_t(-0x0FFFF));
inline const HTREEITEM TVI_LAST = reinterpret_cast<HTREEITEM>(intptr_t(-0x0FFFE));
inline const HTREEITEM TVI_SORT = reinterpret_cast<HTREEITEM>(intptr_t(-0x0FFFD));
// The TVIF_ bits in mask say which fields count. For the state, stateMask further picks the bits
// meant: to expand without touching the selection, both state and stateMask hold TVIS_EXPANDED.
struct TVITEMA {
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    UINT stateMask;
    LPSTR pszText;
    // The size of the buffer at pszText when text is being read, terminator included. It plays no
    // part when text is set.
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;
    LPARAM lParam;
};
using TVITEM = TVITEMA;
// On a selection change itemOld is the item losing the selection and itemNew the one gaining it.
// The action holds a TVC_ value, which separates a user's click or key from a change by other
// means.
struct NMTREEVIEWA {
    NMHDR hdr;
    UINT action;
    TVITEMA itemOld;
    TVITEMA itemNew;
    POINT ptDrag;
};
using NMTREEVIEW = NMTREEVIEWA;

// --- List view
constexpr DWORD LVS_ICON = 0x0000;
// The view is a number in the two lowest bits: icon 0, report 1, small icon 2, list 3. Test with
// (style & 3) == LVS_REPORT, since a plain bit test would also accept LVS_LIST. From LVS_SINGLESEL
// (4) on they are flags.
constexpr DWORD LVS_REPORT = 0x0001;
constexpr DWORD LVS_SMALLICON = 0x0002;
constexpr DWORD LVS_LIST = 0x0003;
constexpr DWORD LVS_SINGLESEL = 0x0004;
constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
constexpr UINT LVM_GETITEMCOUNT = 0x1004;
constexpr UINT LVM_DELETEITEM = 0x1008;
constexpr UINT LVM_DELETEALLITEMS = 0x1009;
constexpr UINT LVM_GETSELECTIONMARK = 0x1042;
constexpr UINT LVM_SETSELECTIONMARK = 0x1043;
constexpr UINT LVN_ITEMCHANGED = UINT(-101);
constexpr UINT LVN_INSERTITEM = UINT(-102);
constexpr UINT LVN_BEGINLABELEDITA = UINT(-105);
constexpr UINT LVN_ENDLABELEDITA = UINT(-106);
constexpr UINT LVN_BEGINLABELEDIT = LVN_BEGINLABELEDITA;
constexpr UINT LVN_ENDLABELEDIT = LVN_ENDLABELEDITA;
constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVIF_STATE = 0x0008;
// Zero sets no condition, so a search with it visits each item; the bits below narrow the search.
constexpr int LVNI_ALL = 0x0000;
constexpr int LVNI_FOCUSED = 0x0001;
constexpr int LVNI_SELECTED = 0x0002;
constexpr int LVSIL_NORMAL = 0;
constexpr int LVSIL_SMALL = 1;
struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    // Old and new state hold LVIS_ bits, so what was just switched on is new & ~old: with new 0x3
    // and old 0x1 the result is 0x2, the item became selected and kept its focus.
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
    UINT uKeyFlags;
};

// --- Tooltips
constexpr UINT TTM_ACTIVATE = WM_USER + 1;
constexpr UINT TTM_SETDELAYTIME = WM_USER + 3;
constexpr UINT TTM_ADDTOOLA = WM_USER + 4;
constexpr UINT TTM_DELTOOLA = WM_USER + 5;
constexpr UINT TTM_GETTOOLINFOA = WM_USER + 8;
constexpr UINT TTM_GETDELAYTIME = WM_USER + 21;
constexpr UINT TTM_SETMAXTIPWIDTH = WM_USER + 24;
constexpr UINT TTM_ADDTOOL = TTM_ADDTOOLA;
constexpr WPARAM TTDT_AUTOMATIC = 0;
constexpr WPARAM TTDT_RESHOW = 1;
constexpr WPARAM TTDT_AUTOPOP = 2;
constexpr WPARAM TTDT_INITIAL = 3;
// With this flag the uId of a tool is a window handle, not a number chosen by the caller. Both
// sides must set it alike, or the same tool won't be found again.
constexpr UINT TTF_IDISHWND = 0x0001;
constexpr UINT TTF_CENTERTIP = 0x0002;
constexpr UINT TTF_SUBCLASS = 0x0010;
constexpr UINT TTN_GETDISPINFOA = UINT(-520);
constexpr UINT TTN_NEEDTEXTA = TTN_GETDISPINFOA;
constexpr UINT TTN_NEEDTEXT = TTN_NEEDTEXTA;
// The pointer value -1 is a mark for "ask for the text when needed" through TTN_GETDISPINFOA. It
// must be compared before the pointer is read as a string.
inline char* const LPSTR_TEXTCALLBACKA = reinterpret_cast<char*>(intptr_t(-1));
inline char* const LPSTR_TEXTCALLBACK = LPSTR_TEXTCALLBACKA;
// The record as 32-bit callers lay it out: cbSize 44. A caller's own
// larger record is taken too; any other size is refused.
struct TOOLINFOA {
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;
    UINT_PTR uId;
    RECT rect;
    HINSTANCE hinst;
    LPSTR lpszText;
    LPARAM lParam;
};
using TOOLINFO = TOOLINFOA;
// The sum with 4-byte handles and pointers: size, flags, window and id 16, rectangle 16, instance,
// text and lParam 12, together 44. With 8-byte pointers sizeof(TOOLINFOA) is larger, so this
// number can't be replaced by sizeof.
constexpr UINT TTTOOLINFOA_V1_SIZE = 44;
struct NMTTDISPINFOA {
    NMHDR hdr;
    LPSTR lpszText;
    // Room for 79 characters and the terminator. Longer text goes through lpszText, whose string
    // must outlive the handler's return.
    char szText[80];
    HINSTANCE hinst;
    UINT uFlags;
    LPARAM lParam;
};
using NMTTDISPINFO = NMTTDISPINFOA;
using TOOLTIPTEXT = NMTTDISPINFOA;

// --- Owner drawing and text
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODT_STATIC = 5;
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_GRAYED = 0x0002;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_CHECKED = 0x0008;
constexpr UINT ODS_FOCUS = 0x0010;
// The receiver of WM_DRAWITEM paints the control itself: on hDC, within rcItem, in the look that
// the ODS_ bits of itemState ask for. Several can be set at once, such as selected with focus
// (0x11).
struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    DWORD_PTR itemData;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;
constexpr UINT DT_TOP = 0x0000;
// Left and top are zero, the default in the absence of other bits. They can't be tested with &;
// check that DT_CENTER and DT_RIGHT are both absent instead.
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_EXPANDTABS = 0x0040;
constexpr UINT DT_NOCLIP = 0x0100;
// Turns drawing into measuring: the rectangle is adjusted to the text and nothing is painted. A
// caller that wants both makes two calls.
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;
constexpr UINT DT_END_ELLIPSIS = 0x8000;
constexpr UINT DFC_BUTTON = 4;
constexpr UINT DFCS_BUTTONCHECK = 0x0000;
constexpr UINT DFCS_BUTTONPUSH = 0x0010;
constexpr UINT DFCS_INACTIVE = 0x0100;
constexpr UINT DFCS_PUSHED = 0x0200;
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr int MM_TEXT = 1;
constexpr int PS_SOLID = 0;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;
constexpr int LF_FACESIZE = 32;
struct LOGFONTA {
    // The sign matters: a negative height is that of the characters, a positive one that of the
    // line cell, which includes internal leading. Dropping the minus gives smaller letters.
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    // 31 characters and the terminator; longer face names must be cut before copying.
    char lfFaceName[LF_FACESIZE];
};
using LOGFONT = LOGFONTA;
struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    // The length of one row in bytes, padding included. Step from row to row by this, not by width
    // times pixel size.
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    void* bmBits;
};
constexpr UINT ILC_MASK = 0x0001;
// The depth constants are the number of bits per pixel, 0x18 being 24 and 0x20 being 32. They
// share bits (0x18 contains 0x08), so compare the depth whole after taking ILC_MASK off.
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLOR4 = 0x0004;
constexpr UINT ILC_COLOR8 = 0x0008;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;

// --- Message boxes beyond the window layer's
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_ICONSTOP = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
// Leaves only the choice of buttons: MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2 is 0x133,
// and 0x133 & 0xF is 3. The icon is a number in the next four bits, where 0x30 is one icon, not
// two together.
constexpr UINT MB_TYPEMASK = 0x0000000F;

// --- Property sheets
constexpr DWORD PSH_DEFAULT = 0x0000;
constexpr DWORD PSH_NOAPPLYNOW = 0x0080;
constexpr int ID_APPLY_NOW = 0x3021;
constexpr int IDHELP = 9;

// --- File dialogs
constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
// MAX_PATH comes with the file search.

// --- Framework command ids, bars and framework strings
constexpr UINT ID_FILE_NEW = 0xE100;
constexpr UINT ID_FILE_OPEN = 0xE101;
constexpr UINT ID_FILE_CLOSE = 0xE102;
constexpr UINT ID_FILE_SAVE = 0xE103;
constexpr UINT ID_FILE_SAVE_AS = 0xE104;
constexpr UINT ID_FILE_PRINT_DIRECT = 0xE106;
constexpr UINT ID_FILE_PRINT = 0xE107;
constexpr UINT ID_FILE_PRINT_PREVIEW = 0xE109;
constexpr UINT ID_FILE_MRU_FILE1 = 0xE110;
// 0xE110 to 0xE11F makes 16 ids, the limit LoadStdProfileSettings sets for the list. Change both
// together.
constexpr UINT ID_FILE_MRU_LAST = 0xE11F;
constexpr UINT ID_APP_ABOUT = 0xE140;
constexpr UINT ID_APP_EXIT = 0xE141;
constexpr UINT ID_NEXT_PANE = 0xE150;
constexpr UINT ID_PREV_PANE = 0xE151;
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
constexpr UINT AFX_IDS_UNTITLED = 61443;
constexpr UINT AFX_IDP_ASK_TO_SAVE = 61699;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0080;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
// Two bits, 0x2800. A bar aligned to the top without the border has only one of them, so test
// CBRS_ALIGN_TOP when just the side matters.
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
constexpr DWORD CBRS_GRIPPER = 0x00400000;
constexpr DWORD TBSTYLE_FLAT = 0x0800;

// --- Registry

struct TVINSERTSTRUCTA {
    HTREEITEM hParent;
    // Either an existing item under the same parent, which the new one follows, or one of
    // TVI_FIRST, TVI_LAST and TVI_SORT.
    HTREEITEM hInsertAfter;
    TVITEMA item;
};
using TVINSERTSTRUCT = TVINSERTSTRUCTA;
constexpr UINT STM_SETIMAGE = 0x0172;
constexpr UINT STM_GETIMAGE = 0x0173;
constexpr UINT IMAGE_BITMAP = 0;
// Being zero, it looks the same as a WM_COMMAND with no code at all; the control's id has to tell.
// A static sends it only when it has SS_NOTIFY.
constexpr WORD STN_CLICKED = 0;
