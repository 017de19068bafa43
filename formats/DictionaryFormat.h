#pragma once
// The kinds of file a dictionary is kept in, and the row that crosses between a file of any
// of them and the dictionary.
#include "formats/FormatRow.h"

enum class DictionaryFormat {
    Csv,   // Glossmith's own rows (every file that is none of the others)
    Po,    // gettext catalogue
    Xliff, // XLIFF 1.2 or 2.x
    Tmx,   // TMX 1.4b
    Tbx,   // TBX v2 (martif) or v3 (tbx)
};
