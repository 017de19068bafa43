#include "text/Text.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

bool IsWhiteSpace(char16_t c)
{
    if (c <= 0x20)
        return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    if (c < 0x85)
        return false;
    switch (c) {
    case 0x0085:
    case 0x00A0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

std::u16string_view TrimView(std::u16string_view s)
{
    std::size_t begin = 0, end = s.size();
    while (begin < end && IsWhiteSpace(s[begin]))
        ++begin;
    while (end > begin && IsWhiteSpace(s[end - 1]))
        --end;
    return s.substr(begin, end - begin);
}

void Trim(std::u16string& s)
{
    std::size_t end = s.size();
    while (end > 0 && IsWhiteSpace(s[end - 1]))
        --end;
    s.resize(end);
    std::size_t begin = 0;
    while (begin < end && IsWhiteSpace(s[begin]))
        ++begin;
    if (begin > 0)
        s.erase(0, begin);
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && FoldAZ(a[i]) != FoldAZ(b[i]))
            return false;
    return true;
}

int CompareNoCase(std::u16string_view a, std::u16string_view b)
{
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t x = FoldAZ(a[i]), y = FoldAZ(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int raw = a.compare(b);
    return raw < 0 ? -1 : (raw > 0 ? 1 : 0);
}

namespace {

// A-Z to a-z in each of the four units of w at once: a unit below 0x8000 has its top bit
// set after adding 0x8000 - 'A' when it is at least 'A', and after adding 0x8000 - '[' when
// it is past 'Z'.
std::uint64_t FoldAZ4(std::uint64_t w)
{
    constexpr std::uint64_t kHigh = 0x8000800080008000ULL;
    const std::uint64_t low = w & ~kHigh;
    const std::uint64_t atLeastA = low + 0x7FBF7FBF7FBF7FBFULL;
    const std::uint64_t pastZ = low + 0x7FA57FA57FA57FA5ULL;
    const std::uint64_t upper = atLeastA & ~pastZ & ~w & kHigh;
    return w | (upper >> 10);
}

// One multiply a step: a bijection of h ^ w, so no step loses what came before; the final
// mix of HashNoCase spreads the high bits down.
std::uint64_t Mix(std::uint64_t h, std::uint64_t w)
{
    return (h ^ w) * 0x9E3779B97F4A7C15ULL;
}

} // namespace

std::size_t HashNoCase(std::u16string_view s)
{
    // Four folded units a step; the length goes in first so that trailing U+0000 counts.
    const char16_t* p = s.data();
    std::size_t n = s.size();
    std::uint64_t h = 0x243F6A8885A308D3ULL ^ n;
    for (; n >= 4; p += 4, n -= 4) {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        h = Mix(h, FoldAZ4(w));
    }
    if (n > 0) {
        std::uint64_t w = 0;
        for (std::size_t i = 0; i < n; ++i)
            w |= static_cast<std::uint64_t>(p[i]) << (16 * i);
        h = Mix(h, FoldAZ4(w));
    }
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ULL;
    h ^= h >> 33;
    return static_cast<std::size_t>(h);
}

namespace {

// One step of a strict UTF-8 decoder. On success returns the length (1-4) and sets cp; on
// failure returns the negated length of the maximal ill-formed subsequence (at least 1).
int DecodeOne(const unsigned char* p, std::size_t avail, char32_t& cp)
{
    const unsigned char b0 = p[0];
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    int need;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0)
            lo = 0xA0;
        else if (b0 == 0xED)
            hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0)
            lo = 0x90;
        else if (b0 == 0xF4)
            hi = 0x8F;
    } else {
        return -1;
    }
    for (int i = 1; i <= need; ++i) {
        if (static_cast<std::size_t>(i) >= avail)
            return -i;
        const unsigned char b = p[i];
        if (b < lo || b > hi)
            return -i;
        lo = 0x80;
        hi = 0xBF;
        cp = (cp << 6) | (b & 0x3F);
    }
    return need + 1;
}

void AppendScalar(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

template <bool Lossless>
void AppendUtf8(std::u16string& out, std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    out.reserve(out.size() + n);
    std::size_t i = 0;
    while (i < n) {
        // ASCII runs are the common case.
        std::size_t j = i;
        while (j < n && p[j] < 0x80)
            ++j;
        if (j > i) {
            const std::size_t old = out.size();
            out.resize(old + (j - i));
            char16_t* d = out.data() + old;
            for (std::size_t k = i; k < j; ++k)
                *d++ = p[k];
            i = j;
            if (i == n)
                break;
        }
        char32_t cp = 0;
        const int len = DecodeOne(p + i, n - i, cp);
        if (len > 0) {
            AppendScalar(out, cp);
            i += static_cast<std::size_t>(len);
        } else if (Lossless) {
            for (int k = 0; k < -len; ++k)
                out.push_back(static_cast<char16_t>(0xDC00 + p[i++]));
        } else {
            out.push_back(u'\uFFFD');
            i += static_cast<std::size_t>(-len);
        }
    }
}

} // namespace

std::u16string DecodeUtf8Lossless(std::string_view bytes)
{
    std::u16string out;
    AppendUtf8<true>(out, bytes);
    return out;
}

std::u16string DecodeUtf8Replacing(std::string_view bytes)
{
    std::u16string out;
    AppendUtf8<false>(out, bytes);
    return out;
}

void AppendUtf8Replacing(std::u16string& out, std::string_view bytes)
{
    AppendUtf8<false>(out, bytes);
}

bool Utf8Validator::Feed(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (m_valid && i < n) {
        if (m_need > 0) {
            // The rest of a sequence begun in an earlier piece or at the end of this one.
            const unsigned char b = p[i++];
            m_valid = b >= m_lo && b <= m_hi;
            m_lo = 0x80;
            m_hi = 0xBF;
            --m_need;
            continue;
        }
        // ASCII runs are the common case: eight bytes at a time.
        while (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            if (word & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        if (i == n)
            break;
        const unsigned char b0 = p[i];
        if (b0 < 0x80) {
            ++i;
            continue;
        }
        int need;
        unsigned char lo = 0x80, hi = 0xBF;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            need = 1;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            need = 2;
            if (b0 == 0xE0)
                lo = 0xA0;
            else if (b0 == 0xED)
                hi = 0x9F; // no surrogates
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            need = 3;
            if (b0 == 0xF0)
                lo = 0x90;
            else if (b0 == 0xF4)
                hi = 0x8F; // nothing above U+10FFFF
        } else {
            m_valid = false;
            break;
        }
        if (i + static_cast<std::size_t>(need) < n) {
            // The whole sequence is in this piece.
            bool ok = p[i + 1] >= lo && p[i + 1] <= hi;
            for (int k = 2; k <= need; ++k)
                ok = ok && (p[i + static_cast<std::size_t>(k)] & 0xC0) == 0x80;
            m_valid = ok;
            i += static_cast<std::size_t>(need) + 1;
            continue;
        }
        // It goes on in the next piece: its bytes here are checked one by one above.
        ++i;
        m_need = need;
        m_lo = lo;
        m_hi = hi;
    }
    return m_valid;
}

void AppendWindows1252(std::u16string& out, std::string_view bytes)
{
    static constexpr char16_t kFrom80[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                             0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                             0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                             0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    const std::size_t old = out.size();
    out.resize(old + bytes.size());
    char16_t* d = out.data() + old;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *d++ = (b >= 0x80 && b < 0xA0) ? kFrom80[b - 0x80] : char16_t(b);
    }
}

std::string EncodeUtf8Lossless(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        char32_t c = text[i];
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            ++i;
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            continue;
        }
        if (c >= 0xDC80 && c <= 0xDCFF) {
            // A byte that was not valid UTF-8 when decoded: give it back as it was.
            out.push_back(static_cast<char>(c - 0xDC00));
            continue;
        }
        if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

void AppendUtf8(std::string& out, std::u16string_view text)
{
    const std::size_t start = out.size();
    out.resize(start + text.size() * 3);
    char* end = EncodeUtf8(out.data() + start, text);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

char* EncodeUtf8(char* at, std::u16string_view text)
{
    const std::size_t n = text.size();
    const char16_t* p = text.data();
    std::size_t i = 0;
#if defined(__SSE2__)
    // Most texts are ASCII: eight units at a time while they are, and the last ones of an ASCII
    // text in one more load that overlaps the one before (its bytes are written again, the same).
    const auto ascii = [p](std::size_t from, __m128i& v) {
        v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + from));
        const __m128i high = _mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFF80)));
        return _mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) == 0xFFFF;
    };
    __m128i v;
    while (i + 8 <= n && ascii(i, v)) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(at), _mm_packus_epi16(v, v));
        at += 8;
        i += 8;
    }
    if (i == n)
        return at;
    if (i >= 8 && i + 8 > n && ascii(n - 8, v)) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(at - (i - (n - 8))), _mm_packus_epi16(v, v));
        return at + (n - i);
    }
#endif
    while (i < n) {
        // Four ASCII units at a time while they are.
        if (i + 4 <= n) {
            std::uint64_t four;
            std::memcpy(&four, p + i, sizeof four);
            if ((four & 0xFF80FF80FF80FF80u) == 0) {
                at[0] = static_cast<char>(p[i]);
                at[1] = static_cast<char>(p[i + 1]);
                at[2] = static_cast<char>(p[i + 2]);
                at[3] = static_cast<char>(p[i + 3]);
                at += 4;
                i += 4;
                continue;
            }
        }
        char32_t c = p[i++];
        if (c < 0x80) {
            *at++ = static_cast<char>(c);
            continue;
        }
        if (c < 0x800) {
            *at++ = static_cast<char>(0xC0 | (c >> 6));
            *at++ = static_cast<char>(0x80 | (c & 0x3F));
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF) {
            if (c <= 0xDBFF && i < n && p[i] >= 0xDC00 && p[i] <= 0xDFFF) {
                // A pair: four bytes for two units, within the room given.
                c = 0x10000 + ((c - 0xD800) << 10) + (p[i] - 0xDC00u);
                ++i;
                *at++ = static_cast<char>(0xF0 | (c >> 18));
                *at++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                *at++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                *at++ = static_cast<char>(0x80 | (c & 0x3F));
                continue;
            }
            c = 0xFFFD;
        }
        *at++ = static_cast<char>(0xE0 | (c >> 12));
        *at++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *at++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return at;
}

std::size_t FindByteUnit(std::u16string_view text, char16_t c)
{
    const char* bytes = reinterpret_cast<const char*>(text.data());
    const std::size_t size = text.size() * sizeof(char16_t);
    std::size_t from = 0;
    while (from < size) {
        const void* hit = std::memchr(bytes + from, static_cast<unsigned char>(c), size - from);
        if (!hit)
            return std::u16string_view::npos;
        const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - bytes);
        // The byte may be the other half of some unit; only the whole unit counts.
        if (text[at / 2] == c)
            return at / 2;
        from = at + 1;
    }
    return std::u16string_view::npos;
}
