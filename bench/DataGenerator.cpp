/*
 * Makes up menu texts from row numbers, writes them as UTF-16 LE dictionary and INI files, and
 * prepares a benchmark's folder and flags. The base-100 digits of a row number pick its words, and
 * Mix of the number picks its variations, so no row has to be stored. DictionaryEnglish ties the
 * files together: WriteDictionaryFile writes its result, and the INI side calls it again for a
 * drawn row and keeps or alters the same text. All output goes through a Utf16Writer, and a file
 * is complete only once Close has returned.
 */
#include "bench/DataGenerator.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace {

struct Word {
    std::u16string_view english;
    std::u16string_view translated;
};

// 100 words; a row is up to three of them, so 1,000,000 rows are all distinct.
constexpr std::array<Word, 100> kWords = {{
    {u"Open", u"Öffnen"},
    {u"Save", u"Speichern"},
    {u"Close", u"Schließen"},
    {u"Print", u"Drucken"},
    {u"Exit", u"Beenden"},
    {u"Undo", u"Rückgängig"},
    {u"Redo", u"Wiederholen"},
    {u"Cut", u"Ausschneiden"},
    {u"Copy", u"Kopieren"},
    {u"Paste", u"Einfügen"},
    {u"Delete", u"Löschen"},
    {u"Find", u"Suchen"},
    {u"Replace", u"Ersetzen"},
    {u"Select", u"Auswählen"},
    {u"Insert", u"Einfügen…"},
    {u"Format", u"Formát"},
    {u"Tools", u"Extras"},
    {u"Window", u"Fenster"},
    {u"Help", u"Hilfe"},
    {u"About", u"Über"},
    {u"File", u"Datei"},
    {u"Edit", u"Bearbeiten"},
    {u"View", u"Ansicht"},
    {u"Project", u"Projekt"},
    {u"Build", u"Erstellen"},
    {u"Debug", u"Débogage"},
    {u"Options", u"Optionen"},
    {u"Settings", u"Einstellungen"},
    {u"Toolbar", u"Symbolleiste"},
    {u"Status", u"État"},
    {u"Bar", u"Leiste"},
    {u"Zoom", u"Vergrößern"},
    {u"In", u"Hinein"},
    {u"Out", u"Heraus"},
    {u"Page", u"Seite"},
    {u"Setup", u"Einrichtung"},
    {u"Preview", u"Vorschau"},
    {u"Recent", u"Zuletzt"},
    {u"Files", u"Dateien"},
    {u"New", u"Neu"},
    {u"Document", u"Dokument"},
    {u"Template", u"Vorlage"},
    {u"Import", u"Importieren"},
    {u"Export", u"Exportieren"},
    {u"Table", u"Tabelle"},
    {u"Row", u"Zeile"},
    {u"Column", u"Spalte"},
    {u"Cell", u"Zelle"},
    {u"Merge", u"Zusammenführen"},
    {u"Split", u"Teilen"},
    {u"Sort", u"Sortieren"},
    {u"Filter", u"フィルター"},
    {u"Group", u"グループ"},
    {u"Outline", u"アウトライン"},
    {u"Chart", u"グラフ"},
    {u"Picture", u"画像"},
    {u"Shape", u"図形"},
    {u"Text", u"テキスト"},
    {u"Box", u"ボックス"},
    {u"Font", u"フォント"},
    {u"Color", u"色"},
    {u"Style", u"スタイル"},
    {u"Theme", u"テーマ"},
    {u"Layout", u"レイアウト"},
    {u"Margin", u"余白"},
    {u"Border", u"罫線"},
    {u"Shading", u"網掛け"},
    {u"Spacing", u"間隔"},
    {u"Indent", u"インデント"},
    {u"Bullet", u"箇条書き"},
    {u"Number", u"番号"},
    {u"List", u"リスト"},
    {u"Level", u"Niveau"},
    {u"Heading", u"Überschrift"},
    {u"Footer", u"Fußzeile"},
    {u"Header", u"Kopfzeile"},
    {u"Note", u"Notiz"},
    {u"Comment", u"Kommentar"},
    {u"Review", u"Überprüfen"},
    {u"Track", u"Verfolgen"},
    {u"Changes", u"Änderungen"},
    {u"Accept", u"Annehmen"},
    {u"Reject", u"Ablehnen"},
    {u"Compare", u"Vergleichen"},
    {u"Protect", u"Schützen"},
    {u"Sheet", u"Blatt"},
    {u"Workbook", u"Arbeitsmappe"},
    {u"Macro", u"Makro"},
    {u"Record", u"Aufzeichnen"},
    {u"Run", u"Ausführen"},
    {u"Stop", u"Anhalten"},
    {u"Pause", u"Pause"},
    {u"Resume", u"Fortsetzen"},
    {u"Refresh", u"Aktualisieren"},
    {u"Reload", u"Neu laden"},
    {u"Sync", u"Abgleichen"},
    {u"Share", u"Freigeben"},
    {u"Send", u"Senden"},
    {u"Mail", u"Ε-mail"},
    {u"Account", u"Конто"},
}};

constexpr std::array<std::u16string_view, 8> kShortcuts = {u"O",  u"S",       u"N",         u"P",
                                                           u"F4", u"Shift+Z", u"Alt+Enter", u"F"};

// splitmix64: a fixed, portable sequence.
std::uint64_t Mix(std::uint64_t x)
{
    // Unsigned arithmetic wraps round, and the recipe relies on it. Each step can be undone, so
    // different inputs give different results, and the shifts carry high bits down into the low
    // ones.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// A counter run through Mix, so the seed fixes the whole sequence. Seeds one apart give the same
// sequence shifted by one: the second value for seed 5 is the first for seed 6.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t Next() { return Mix(m_state++); }
    // n must not be 0, as it is the divisor; this is why keyRows has to be at least 1.
    std::uint64_t Below(std::uint64_t n) { return Next() % n; }

private:
    std::uint64_t m_state;
};

// Must pick its words by the same digits and in the same order as GeneratedEnglish, or a row's
// translation would no longer match its English.
std::u16string Translated(std::uint64_t row)
{
    std::u16string out(kWords[row % 100].translated);
    if (row >= 100) {
        out += u' ';
        out += kWords[(row / 100) % 100].translated;
    }
    if (row >= 10000) {
        out += u' ';
        out += kWords[(row / 10000) % 100].translated;
    }
    return out;
}

// Puts an ampersand before the letter at a position chosen by h.
std::u16string WithAmpersand(std::u16string text, std::uint64_t h)
{
    // The text must not be empty. For "Open Save" (9 characters) h = 14 gives position 5 and "Open
    // &Save"; h = 4 hits the space and falls back to "&Open Save".
    std::size_t at = h % text.size();
    if (text[at] == u' ' || text[at] == u'.')
        at = 0;
    text.insert(at, 1, u'&');
    return text;
}

std::u16string Upper(std::u16string text)
{
    // Changes a to z only; the generated English is plain ASCII, so that covers all its letters.
    for (char16_t& c : text)
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - 32);
    return text;
}

std::u16string Lower(std::u16string text)
{
    for (char16_t& c : text)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c + 32);
    return text;
}

// The English Text as the dictionary file holds it: some rows carry "...", an ampersand or
// a shortcut suffix of their own.
std::u16string DictionaryEnglish(std::uint64_t row)
{
    std::u16string english = GeneratedEnglish(row);
    // The xor gives this choice a different input from the Mix(row) in WriteDictionaryFile, so the
    // variation does not go hand in hand with an empty translation or a certain level.
    std::uint64_t h = Mix(row ^ 0x5EEDull);
    // Of 100 remainders, 8 add an ellipsis, 4 an ampersand and 3 a shortcut; the other 85 leave
    // the text as it is.
    switch (h % 100) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
        english += u"...";
        break;
    case 8:
    case 9:
    case 10:
    case 11:
        english = WithAmpersand(english, h >> 8);
        break;
    case 12:
    case 13:
    case 14:
        // A backslash and the letter t, two characters, not a tab.
        english += u"\\tCtrl+";
        english += kShortcuts[(h >> 8) % kShortcuts.size()];
        break;
    default:
        break;
    }
    return english;
}

// Collects the bytes in memory and writes them in blocks of about 1 MiB. Call Close once, after
// the last Put: it writes what is still buffered and reports errors.
class Utf16Writer {
public:
    explicit Utf16Writer(const std::string& path) : m_path(path), m_file(std::fopen(path.c_str(), "wb"))
    {
        if (!m_file)
            Fail();
        m_bytes.reserve(1 << 20);
    }
    // Closes the file when an exception leaves the writer before Close is done. It does not write
    // the buffered bytes, and it cannot report an error.
    ~Utf16Writer()
    {
        if (m_file)
            std::fclose(m_file);
    }
    void Put(std::u16string_view text)
    {
        for (char16_t c : text) {
            // The low byte goes first by explicit arithmetic, so the file is little-endian
            // whatever the byte order of the machine.
            m_bytes.push_back(char(c & 0xFF));
            m_bytes.push_back(char(c >> 8));
        }
        // Counts bytes still in the buffer too, so Written is exact between flushes.
        m_written += 2 * text.size();
        if (m_bytes.size() >= (1 << 20))
            Flush();
    }
    std::uint64_t Written() const { return m_written; }
    void Close()
    {
        Flush();
        FILE* f = m_file;
        // Cleared before fclose, because the stream is gone even when fclose fails; otherwise the
        // destructor would close it again after Fail throws.
        m_file = nullptr;
        if (std::fclose(f) != 0)
            Fail();
    }

private:
    void Flush()
    {
        if (!m_bytes.empty() && std::fwrite(m_bytes.data(), 1, m_bytes.size(), m_file) != m_bytes.size())
            Fail();
        m_bytes.clear();
    }
    [[noreturn]] void Fail() { throw std::runtime_error(m_path + ": " + std::strerror(errno)); }
    std::string m_path;
    FILE* m_file;
    std::vector<char> m_bytes;
    std::uint64_t m_written = 0;
};

// An entry line whose value is its key, as a file not yet translated has it.
void PutIniEntry(Utf16Writer& out, std::u16string_view key)
{
    out.Put(u"\"");
    out.Put(key);
    out.Put(u"\"=\"");
    out.Put(key);
    out.Put(u"\"\r\n");
}

// Nothing is escaped here, so the texts must not contain a quote. The description needs its
// quotes, as one of them holds a comma.
void PutRow(Utf16Writer& out, std::u16string_view english, std::u16string_view translated, std::u16string_view level,
            std::u16string_view description)
{
    out.Put(u"\"");
    out.Put(english);
    out.Put(u"\",\"");
    out.Put(translated);
    out.Put(u"\",");
    out.Put(level);
    out.Put(u",\"");
    out.Put(description);
    out.Put(u"\"\r\n");
}

} // namespace

std::u16string GeneratedEnglish(std::uint64_t row)
{
    std::u16string out(kWords[row % 100].english);
    // Compares the row, not the digit, so a zero digit in the middle still gives a word: row 10203
    // is "Print Close Save" and row 10003 is "Print Open Save". From row 1,010,000 on, texts
    // repeat, that one being row 10000 again.
    if (row >= 100) {
        out += u' ';
        out += kWords[(row / 100) % 100].english;
    }
    if (row >= 10000) {
        out += u' ';
        out += kWords[(row / 10000) % 100].english;
    }
    return out;
}

void WriteDictionaryFile(const std::string& path, std::uint64_t rows)
{
    static constexpr std::array<std::u16string_view, 3> kLevels = {u"1", u"2", u"3"};
    static constexpr std::array<std::u16string_view, 4> kDescriptions = {u"", u"", u"Menu item",
                                                                         u"Dialog caption, main window"};
    Utf16Writer out(path);
    // Put turns the mark into the bytes FF FE.
    out.Put(u"\xFEFF");
    for (std::uint64_t row = 0; row < rows; ++row) {
        std::uint64_t h = Mix(row);
        std::u16string english = DictionaryEnglish(row);
        // About one row in a hundred has no translation.
        std::u16string translated = (h % 100 == 0) ? std::u16string() : Translated(row);
        PutRow(out, english, translated, kLevels[(h >> 8) % 3], kDescriptions[(h >> 16) % 4]);
        // Follows rows 99, 199 and so on, so 1,000 rows make 1,010 lines.
        if (row % 100 == 99)
            PutRow(out, Upper(english), u"Doppelt", u"1", u"duplicate");
    }
    out.Close();
}

void WriteIniFile(const std::string& path, std::uint64_t bytes, std::uint64_t keyRows)
{
    // The seed leaves out the size, so with the same keyRows a smaller file is the beginning of a
    // larger one.
    Random random(0x1A1Aull ^ keyRows);
    Utf16Writer out(path);
    out.Put(u"\xFEFF");
    std::uint64_t section = 0;
    // Checked between whole items, so the last line is never cut and the file may run past the
    // size by part of an item. With 2 bytes or fewer only the mark is written.
    while (out.Written() < bytes) {
        // Out of 100: 3 section headers, 2 comments, 1 blank line and 94 entries.
        std::uint64_t kind = random.Below(100);
        if (kind < 3) {
            out.Put(u"[Menu_");
            std::string number = std::to_string(section++);
            out.Put(std::u16string(number.begin(), number.end()));
            out.Put(u"]\r\n");
            continue;
        }
        if (kind < 5) {
            out.Put(u"; generated for benchmarks\r\n");
            continue;
        }
        if (kind < 6) {
            out.Put(u"\r\n");
            continue;
        }
        std::uint64_t row = random.Below(keyRows);
        std::u16string english = DictionaryEnglish(row);
        std::u16string key;
        std::uint64_t how = random.Below(100);
        if (how < 30) {
            key = english; // attempt 1
        } else if (how < 40) {
            key = Lower(english); // attempt 1, case folded
        } else if (how < 55) {
            // Starts from the plain text, so the key has just this one ampersand even if the
            // dictionary row has its own.
            key = WithAmpersand(GeneratedEnglish(row), random.Next()); // attempt 2
        } else if (how < 65) {
            key = WithAmpersand(GeneratedEnglish(row), random.Next()) + u"\\tCtrl+" +
                  std::u16string(kShortcuts[random.Below(kShortcuts.size())]); // attempt 3
        } else if (how < 70) {
            key = GeneratedEnglish(row) + u"\\t Alt+F4"; // attempt 4
        } else {
            // No word in the table is "Zq", so no generated row has this text.
            key = english + u" Zq"; // miss
        }
        PutIniEntry(out, key);
    }
    out.Close();
}

std::u16string NewVersionKey(std::uint64_t index, std::uint64_t keyRows)
{
    // Each index gets its own generator, so a key can be made without the ones before it. The
    // multiplication spreads neighbouring indexes, whose sequences would otherwise overlap.
    Random random(0xC0DEull ^ (index * 0x100000001B3ull) ^ keyRows);
    const std::uint64_t row = random.Below(keyRows);
    std::u16string key = DictionaryEnglish(row);
    // The ways a menu text changes from one version to the next.
    switch (random.Below(6)) {
    case 0:
        key += u"...";
        break;
    case 1:
        key = WithAmpersand(GeneratedEnglish(row), random.Next()) + u" " +
              std::u16string(kWords[random.Below(kWords.size())].english);
        break;
    case 2:
        key = std::u16string(kWords[random.Below(kWords.size())].english) + u" " + GeneratedEnglish(row) + u"\\tCtrl+" +
              std::u16string(kShortcuts[random.Below(kShortcuts.size())]);
        break;
    case 3:
        // Two-letter texts such as "In" stay whole, so at least two characters remain.
        if (key.size() > 2)
            key.erase(random.Below(key.size()), 1);
        break;
    case 4:
        // A row has at least one word, so the key is not empty here.
        key[random.Below(key.size())] = u'x';
        break;
    default:
        key += u" All";
        break;
    }
    return key;
}

void WriteNewVersionIniFile(const std::string& path, std::uint64_t keys, std::uint64_t keyRows)
{
    Utf16Writer out(path);
    // The hex escape ends at the bracket, which is not a hex digit.
    out.Put(u"\xFEFF[Menu]\r\n");
    for (std::uint64_t i = 0; i < keys; ++i) {
        const std::u16string key = NewVersionKey(i, keyRows);
        PutIniEntry(out, key);
    }
    out.Close();
}

std::string MakeBenchFolder(const char* program, const char* kind)
{
    const char* base = std::getenv("BENCH_DATA");
    const std::filesystem::path root = base && *base ? base : "/tmp/glossmith-bench";
    std::error_code error;
    // The error is not looked at, since mkdtemp fails and reports it if the folder is not there.
    std::filesystem::create_directories(root, error);
    std::string pattern = (root / (std::string(kind) + "-XXXXXX")).string();
    // mkdtemp replaces the X's in the string itself, so afterwards pattern holds the real path.
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "%s: mkdtemp: %s\n", program, std::strerror(errno));
        return {};
    }
    return pattern + "/";
}

// Stops at the first argument it does not know. Without allowKeep, --keep counts as unknown too.
std::optional<BenchFlags> ParseBenchFlags(const char* program, int argc, char** argv, bool allowKeep)
{
    BenchFlags flags;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--small") == 0) {
            flags.small = true;
        } else if (allowKeep && std::strcmp(argv[i], "--keep") == 0) {
            flags.keep = true;
        } else {
            std::fprintf(stderr, "%s: unknown argument %s\n", program, argv[i]);
            return std::nullopt;
        }
    }
    return flags;
}
