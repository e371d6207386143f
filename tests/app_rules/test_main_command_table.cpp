// The menu table: identifiers, parents, and factory keys with their 16-bit codes.
#include "app/rules/MainCommandTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(MainCommandTable, EveryEntryHasAUniqueIdentifierAndAKnownParent)
{
    std::set<std::string> seen;
    for (const TMenuEntry& entry : MainMenuEntries()) {
        EXPECT_TRUE(seen.insert(entry.Identifier).second) << entry.Identifier;
        if (*entry.Parent) {
            const TMenuEntry* parent = FindMenuEntry(entry.Parent);
            ASSERT_NE(parent, nullptr) << entry.Identifier;
            EXPECT_TRUE(seen.count(entry.Parent)) << "parent after child: " << entry.Identifier;
            EXPECT_NE(parent->Kind, TMenuEntryKind::Item);
        } else {
            EXPECT_EQ(entry.Kind, TMenuEntryKind::TopMenu) << entry.Identifier;
        }
        EXPECT_EQ(entry.Caption == nullptr, entry.Kind == TMenuEntryKind::Separator) << entry.Identifier;
        EXPECT_EQ(*entry.FactoryKey == 0, entry.FactoryCode == 0) << entry.Identifier;
    }
}

TEST(MainCommandTable, FactoryKeysAndTheirCodes)
{
    struct TCase {
        const char* Identifier;
        const char* Caption;
        const char* Key;
        uint16_t Code;
    };
    const TCase cases[] = {
        {"mitmOpen", "&Open Results File...", "Ctrl+O", 16463},
        {"mitmResetZoom", "&Reset Zoom", "Shift+F2", 8305},
        {"mitmExit", "E&xit", "Alt+F4", 32768 + 115},
        {"mitmCloseTab", "&Close Current Tab", "Ctrl+F4", 16384 + 115},
        {"mitmAdvance", "&Advance to Next Failure", "Ctrl+Right", 16384 + 39},
        {"mitmResultsStart", "Set Results Start", "PgUp", 33},
        {"mitmClearMarkers", "Clear Results Markers", "Del", 46},
        {"mitmReplay", "Start& Replay", "Space", 32},
        {"mitmPrintCertificate", "Preview...", "Ctrl+Alt+P", 16384 + 32768 + 80},
        {"mitmScreenshot", "Take Screenshot", "F12", 123},
        {"mitmAbout", "&About", "", 0},
    };
    for (const TCase& c : cases) {
        const TMenuEntry* entry = FindMenuEntry(c.Identifier);
        ASSERT_NE(entry, nullptr) << c.Identifier;
        EXPECT_EQ(entry->Caption->Text(), c.Caption);
        EXPECT_STREQ(entry->FactoryKey, c.Key);
        EXPECT_EQ(entry->FactoryCode, c.Code) << c.Identifier;
    }
    EXPECT_EQ(FindMenuEntry("pmSetResultsStart")->Parent, std::string("pmnuGraph"));
    EXPECT_EQ(FindMenuEntry("nothing"), nullptr);
}

TEST(MainCommandTable, StartUpFlagsOfTheForm)
{
    EXPECT_TRUE(FindMenuEntry("mitmDeckControls")->Flags & mefRemoved);
    EXPECT_TRUE(FindMenuEntry("mitmViewScreenshots")->Flags & mefRemoved);
    EXPECT_TRUE(FindMenuEntry("mitmCloseTab")->Flags & mefHidden);
    EXPECT_TRUE(FindMenuEntry("mitmNoMask")->Flags & mefChecked);
    EXPECT_TRUE(FindMenuEntry("mitmSpatialMask")->Flags & mefRadio);
}

} // namespace
