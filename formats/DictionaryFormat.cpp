/*
 * Takes every file as Csv without looking at its content, and leaves it rewound.
 */
#include "formats/DictionaryFormat.h"

#include "text/InputFile.h"

DictionaryFormat DetectDictionaryFormat(InputFile& file)
{
    file.Rewind();
    return DictionaryFormat::Csv;
}

void ReadFormatRows(InputFile&, DictionaryFormat, const FormatWarning&, const FormatRowTaker&) {}
