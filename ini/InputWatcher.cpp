/*
 * Passes a loaded dictionary's row count to the watcher, with a FileLineCount() above zero as the
 * sign of held text.
 */
#include "ini/InputWatcher.h"

#include "dictionary/TranslationDictionary.h"

void TellDictionaryLoaded(InputWatcher* watcher, const std::u16string& path, const TranslationDictionary& dictionary)
{
    if (watcher)
        watcher->OnDictionaryLoaded(path, static_cast<std::size_t>(dictionary.GetCount()),
                                    dictionary.FileLineCount() > 0);
}
