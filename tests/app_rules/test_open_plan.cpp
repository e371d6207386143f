// The Qt-free rules of opening and closing: extension rule, hand-off lines, status line, tab after close.
#include "app/rules/OpenPlan.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(OpenPlan, ExtensionIsTheTextFromTheLastDot)
{
    // Only a dot in the last path part counts, so the dot in the folder "a.b" gives no extension,
    // and the case of the extension is kept.
    EXPECT_EQ(FileExtension("/a.b/clip.vxr"), ".vxr");
    EXPECT_EQ(FileExtension("/a.b/clip"), "");
    EXPECT_EQ(FileExtension("clip.tar.VXP"), ".VXP");
    // An existing extension is replaced; a name without one gets the new one appended.
    EXPECT_EQ(ChangeFileExtension("/d/clip.vxp", ".vxr"), "/d/clip.vxr");
    EXPECT_EQ(ChangeFileExtension("/d.x/clip", ".vxr"), "/d.x/clip.vxr");
}

TEST(OpenPlan, RoutesByExtensionInTheRulesOrder)
{
    // The existence check is injected through this set, so no real files are needed; U.VXR exists
    // but is still expected to route to Nothing.
    const std::set<std::string> existing{"/d/a.vxr", "/d/b.vxp", "/d/U.VXR"};
    auto exists = [&](const std::string& name) { return existing.count(name) > 0; };
    struct TCase {
        std::string Name;
        TRouteKind Kind;
        std::string Opened;
    };
    // A .vxp or .vxm opens the .vxr beside it when that exists, otherwise it reports which kind
    // lacks its results file; extensions match only in lower case.
    const TCase cases[] = {
        {"/d/a.vxr", TRouteKind::Open, "/d/a.vxr"},
        {"/d/a.vxp", TRouteKind::Open, "/d/a.vxr"},
        {"/d/a.vxm", TRouteKind::Open, "/d/a.vxr"},
        {"/d/b.vxp", TRouteKind::NoVxrForVxp, ""},
        {"/d/b.vxm", TRouteKind::NoVxrForVxm, ""},
        {"/d/U.VXR", TRouteKind::Nothing, ""},
        {"/d/a.VXP", TRouteKind::Nothing, ""},
        {"/d/missing.vxr", TRouteKind::Nothing, ""},
        {"/d/a.txt", TRouteKind::Nothing, ""},
        {"/d/a", TRouteKind::Nothing, ""},
    };
    for (const TCase& c : cases) {
        const TRoute route = RouteByExtension(c.Name, exists);
        EXPECT_EQ(route.Kind, c.Kind) << c.Name;
        EXPECT_EQ(route.FileName, c.Opened) << c.Name;
    }
}

TEST(OpenPlan, HandOffLinesFollowTheStringListRules)
{
    using Lines = std::vector<std::string>;
    // Input holds at most 3 lines; a final line break adds no empty line, CR LF counts as one
    // break, and a lone "\n" gives one empty line.
    EXPECT_EQ(SplitHandOffList("", 3), Lines{});
    EXPECT_EQ(SplitHandOffList("a", 3), Lines{"a"});
    EXPECT_EQ(SplitHandOffList("a\n", 3), Lines{"a"});
    EXPECT_EQ(SplitHandOffList("a\n\nb", 3), (Lines{"a", "", "b"}));
    EXPECT_EQ(SplitHandOffList("a\r\nb\r\n", 3), (Lines{"a", "b"}));
    EXPECT_EQ(SplitHandOffList("a\nb\nc\nd", 3), (Lines{"a", "b", "c"}));
    EXPECT_EQ(SplitHandOffList("\n", 3), Lines{""});
}

TEST(OpenPlan, DescriptionCarriesTheAlgorithmVersionNibbles)
{
    // The version byte's high nibble is the major number and its low nibble the minor, each in
    // decimal: 0x25 gives V2.5 and 0xFF gives V15.15.
    EXPECT_EQ(AnalysisDescription("Broadcast", "File", 0x25), "Broadcast, File (V2.5)");
    EXPECT_EQ(AnalysisDescription("A", "B", 0x30), "A, B (V3.0)");
    EXPECT_EQ(AnalysisDescription("A", "B", 0x31), "A, B (V3.1)");
    EXPECT_EQ(AnalysisDescription("A", "B", 0xFF), "A, B (V15.15)");
}

TEST(OpenPlan, TabAfterCloseSearchesBackwardsAndWraps)
{
    const bool none[] = {false, false, false};
    const bool first[] = {true, false, false};
    const bool last[] = {false, false, true};
    const bool both[] = {true, false, true};
    // The search runs backwards from the closed index to the first true flag, wrapping to the end:
    // index 1 finds 0, index 0 wraps to 2, and with no flag set the index stays as given.
    EXPECT_EQ(TabAfterClose(1, none), 1);
    EXPECT_EQ(TabAfterClose(1, first), 0);
    EXPECT_EQ(TabAfterClose(0, last), 2);
    EXPECT_EQ(TabAfterClose(1, both), 0);
    EXPECT_EQ(TabAfterClose(0, std::span<const bool>(none, 1)), 0);
}

} // namespace
