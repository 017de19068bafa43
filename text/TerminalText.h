#pragma once
// Text meant for a terminal line (stderr diagnostics): file names may hold anything, but one
// failure must stay one line and no name may send escape sequences to the terminal.
#include <string>
#include <string_view>

/// UTF-8 of text (as EncodeUtf8Lossless) with every control character written visibly: LF,
/// TAB and CR as "\n", "\t", "\r", the other ones (U+0000-U+001F, U+007F, U+0080-U+009F) as
/// "\xHH" (two upper-case hex digits), a byte that was not UTF-8 (U+DC80-U+DCFF, see
/// DecodeUtf8Lossless; not the second half of a pair) as "\xHH" of that byte too, and a
/// backslash as "\\", so the result is one line.
std::string EscapeForTerminal(std::u16string_view text);
