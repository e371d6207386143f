// Arbitrary bytes as the text of a translation file: read into entries and a header, never crashing,
// hanging or reading outside the text, and every entry read without a fault has its msgid and a msgstr.
#include "settings/PoReader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ReadPoEntries(text, [](TPoEntry& entry) {
        if (!entry.Fault && (entry.Line == 0 || entry.Translations.empty()))
            __builtin_trap();
        return true;
    });
    if (const std::optional<TPoEntry> header = ReadPoHeader(text))
        DeclaredCharset(*header);
    return 0;
}
