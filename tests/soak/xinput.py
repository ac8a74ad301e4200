"""Real input on an X display through the XTest extension (ctypes over libX11 and libXtst):
the server itself moves the pointer and presses buttons and keys, so the program receives
what a person's mouse and keyboard would send, grabs and pop-up menus included."""

import ctypes
import time

_x11 = ctypes.CDLL("libX11.so.6")
_xtst = ctypes.CDLL("libXtst.so.6")

_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_x11.XFlush.argtypes = [ctypes.c_void_p]
_x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x11.XStringToKeysym.restype = ctypes.c_ulong
_x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
_x11.XKeysymToKeycode.restype = ctypes.c_ubyte
_x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_x11.XKeycodeToKeysym.restype = ctypes.c_ulong
_x11.XKeycodeToKeysym.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int]
_xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
_xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
_xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
_x11.XInternAtom.restype = ctypes.c_ulong
_x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
_xtst.XTestQueryExtension.argtypes = [ctypes.c_void_p] + [ctypes.POINTER(ctypes.c_int)] * 4

# Characters typed at the command line and into dialogs, by their X key names.
_CHAR_KEYSYMS = {
    " ": "space", ",": "comma", ".": "period", "-": "minus", "@": "at", "<": "less", "_": "underscore",
    "/": "slash", "\\": "backslash", ":": "colon", "#": "numbersign", "*": "asterisk", "+": "plus",
    "=": "equal", "'": "apostrophe", '"': "quotedbl", "(": "parenleft", ")": "parenright",
    "%": "percent", "!": "exclam", "?": "question", ">": "greater", "&": "ampersand", ";": "semicolon",
}


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


class XInput:
    def __init__(self, display):
        self.dpy = _x11.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError("cannot open X display " + display)
        dummy = [ctypes.c_int() for _ in range(4)]
        if not _xtst.XTestQueryExtension(self.dpy, *[ctypes.byref(d) for d in dummy]):
            raise RuntimeError("the X server has no XTest extension")
        self.shift = self._keycode("Shift_L")
        self.ctrl = self._keycode("Control_L")

    def close(self):
        if self.dpy:
            _x11.XCloseDisplay(self.dpy)
            self.dpy = None

    def _keycode(self, name):
        sym = _x11.XStringToKeysym(name.encode())
        if not sym:
            raise ValueError("no key named " + name)
        code = _x11.XKeysymToKeycode(self.dpy, sym)
        if not code:
            raise ValueError("no key code for " + name)
        return code

    def sync(self):
        _x11.XSync(self.dpy, 0)

    def move(self, x, y):
        _xtst.XTestFakeMotionEvent(self.dpy, -1, int(x), int(y), 0)
        self.sync()

    def button(self, number, press):
        _xtst.XTestFakeButtonEvent(self.dpy, number, 1 if press else 0, 0)
        self.sync()

    def click(self, x, y, number=1, double=False):
        self.move(x, y)
        time.sleep(0.02)
        for _ in range(2 if double else 1):
            self.button(number, True)
            self.button(number, False)
        time.sleep(0.02)

    def drag(self, x0, y0, x1, y1, number=1, steps=8):
        self.move(x0, y0)
        time.sleep(0.02)
        self.button(number, True)
        for i in range(1, steps + 1):
            self.move(x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps)
            time.sleep(0.015)
        self.button(number, False)

    def wheel(self, x, y, clicks):
        self.move(x, y)
        number = 4 if clicks > 0 else 5
        for _ in range(abs(clicks)):
            self.button(number, True)
            self.button(number, False)

    def key(self, name, ctrl=False, shift=False):
        code = self._keycode(name)
        mods = ([self.ctrl] if ctrl else []) + ([self.shift] if shift else [])
        for m in mods:
            _xtst.XTestFakeKeyEvent(self.dpy, m, 1, 0)
        _xtst.XTestFakeKeyEvent(self.dpy, code, 1, 0)
        _xtst.XTestFakeKeyEvent(self.dpy, code, 0, 0)
        for m in reversed(mods):
            _xtst.XTestFakeKeyEvent(self.dpy, m, 0, 0)
        self.sync()

    def close_window(self, window):
        """What a window manager sends when a person clicks a window's close button."""
        event = _ClientMessage()
        event.type = 33  # ClientMessage
        event.window = window
        event.message_type = _x11.XInternAtom(self.dpy, b"WM_PROTOCOLS", 0)
        event.format = 32
        event.data[0] = _x11.XInternAtom(self.dpy, b"WM_DELETE_WINDOW", 0)
        event.data[1] = 0  # CurrentTime
        _x11.XSendEvent(self.dpy, window, 0, 0, ctypes.byref(event))
        self.sync()

    def type(self, text):
        for ch in text:
            name = _CHAR_KEYSYMS.get(ch, ch)
            sym = _x11.XStringToKeysym(name.encode())
            code = _x11.XKeysymToKeycode(self.dpy, sym)
            if not code:
                continue  # a character this keyboard cannot type
            # Shift when the key's unshifted symbol is another one (capitals, "@", "<").
            shifted = _x11.XKeycodeToKeysym(self.dpy, code, 0) != sym
            self.key(name, shift=shifted)
