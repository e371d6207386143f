// The menu table: identifiers, parents, and factory keys with their 16-bit codes.
#include "app/rules/MainCommandTable.h"

#include "app/rules/KeyCodes.h"

#include <gtest/gtest.h>

#include <charconv>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace {

TEST(MainCommandTable, EveryEntryHasAUniqueIdentifierAndAKnownParent)
{
    std::set<std::string> seen;
    // Entries are checked in table order, so seen holds only the entries before the current one.
    for (const TMenuEntry& entry : MainMenuEntries()) {
        EXPECT_TRUE(seen.insert(entry.Identifier).second) << entry.Identifier;
        // Parent is a C string; an empty one marks a top-level entry.
        if (*entry.Parent) {
            const TMenuEntry* parent = FindMenuEntry(entry.Parent);
            ASSERT_NE(parent, nullptr) << entry.Identifier;
            // A parent must come before its children in the table, not just exist somewhere in it.
            EXPECT_TRUE(seen.count(entry.Parent)) << "parent after child: " << entry.Identifier;
            // Only a top menu or submenu may be a parent; an Item never holds children.
            EXPECT_NE(parent->Kind, TMenuEntryKind::Item);
        } else {
            EXPECT_EQ(entry.Kind, TMenuEntryKind::TopMenu) << entry.Identifier;
        }
        // A null caption is allowed only on a separator, and every separator must have one.
        EXPECT_EQ(entry.Caption == nullptr, entry.Kind == TMenuEntryKind::Separator) << entry.Identifier;
        // An empty key text and a zero code must go together, so no entry carries just one of
        // them.
        EXPECT_EQ(*entry.FactoryKey == 0, entry.FactoryCode == 0) << entry.Identifier;
    }
}

// The shortcut code a portable key text names ("Ctrl+Alt+P", "Shift+F2", "PgUp"), read independently of
// the table: modifiers first, then one key by its virtual-key code; "" is no shortcut. Nothing for a
// text this reader does not know.
std::optional<uint16_t> CodeOfKeyText(std::string_view Text)
{
    if (Text.empty())
        return scNone;
    uint16_t modifiers = 0;
    const std::pair<std::string_view, uint16_t> Modifiers[] = {
        {"Shift+", scShift}, {"Ctrl+", scCtrl}, {"Alt+", scAlt}};
    // The loop repeats until a whole pass strips no prefix, so modifiers match in any order;
    // "Alt+Ctrl+P" gives the same bits as "Ctrl+Alt+P".
    for (bool more = true; more;) {
        more = false;
        for (const auto& [prefix, bit] : Modifiers)
            if (Text.starts_with(prefix)) {
                modifiers |= bit;
                Text.remove_prefix(prefix.size());
                more = true;
            }
    }
    const std::pair<std::string_view, uint8_t> Named[] = {{"Space", VirtualKey::Space},
        {"PgUp", VirtualKey::Prior}, {"PgDown", VirtualKey::Next}, {"Del", VirtualKey::Delete},
        {"Left", VirtualKey::Left}, {"Right", VirtualKey::Right}};
    // Key codes stay below 256 and the modifier bits lie above them, so adding them works like OR;
    // "Ctrl+Alt+P" gives scCtrl + scAlt + 80, which is 49232.
    for (const auto& [name, code] : Named)
        if (Text == name)
            return uint16_t(modifiers + code);
    // A letter or a digit is its own upper-case character code.
    if (Text.size() == 1 && ((Text[0] >= 'A' && Text[0] <= 'Z') || (Text[0] >= '0' && Text[0] <= '9')))
        return uint16_t(modifiers + Text[0]);
    // F1 .. F12 follow each other from F1's code.
    if (Text.size() > 1 && Text[0] == 'F') {
        int number = 0;
        const char* end = Text.data() + Text.size();
        // from_chars must consume everything after the 'F', so "F1x" and "F13" give nothing;
        // "Shift+F2" gives scShift + F1's code + 1. A lone "F" is taken as a letter by the check
        // above.
        if (std::from_chars(Text.data() + 1, end, number).ptr == end && number >= 1 && number <= 12)
            return uint16_t(modifiers + VirtualKey::F1 + number - 1);
    }
    // Lower-case letters, F13 and above, and names not in the list all end here.
    return std::nullopt;
}

TEST(MainCommandTable, EveryFactoryKeyTextNamesItsCode)
{
    // The pop-up menu's entries must meet the same rule as the main menu's.
    for (auto entries : {MainMenuEntries(), GraphPopupEntries()})
        for (const TMenuEntry& entry : entries) {
            const std::optional<uint16_t> code = CodeOfKeyText(entry.FactoryKey);
            // ASSERT stops the test at the first key text the reader cannot parse, because
            // comparing codes means nothing without a parsed one.
            ASSERT_TRUE(code) << entry.Identifier << ": " << entry.FactoryKey;
            EXPECT_EQ(entry.FactoryCode, *code) << entry.Identifier << ": " << entry.FactoryKey;
        }
}

TEST(MainCommandTable, LookUpCoversThePopUpMenu)
{
    // FindMenuEntry also searches the pop-up entries, not only the main menu.
    EXPECT_EQ(FindMenuEntry("pmSetResultsStart")->Parent, std::string("pmnuGraph"));
    EXPECT_EQ(FindMenuEntry("nothing"), nullptr);
}

TEST(MainCommandTable, StartUpFlagsOfTheForm)
{
    // Flags is a bit set, so each check looks for one bit and ignores any others set on the entry.
    EXPECT_TRUE(FindMenuEntry("mitmDeckControls")->Flags & mefRemoved);
    EXPECT_TRUE(FindMenuEntry("mitmViewScreenshots")->Flags & mefRemoved);
    EXPECT_TRUE(FindMenuEntry("mitmCloseTab")->Flags & mefHidden);
    EXPECT_TRUE(FindMenuEntry("mitmNoMask")->Flags & mefChecked);
    EXPECT_TRUE(FindMenuEntry("mitmSpatialMask")->Flags & mefRadio);
}

} // namespace
