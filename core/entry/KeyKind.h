#pragma once
// How a window's key field is held: a 32-bit whole number, a 16-bit one, or
// text. A new row's key is -1 for a number and empty text for a text.

enum class KeyKind { Long, Integer, Text };
