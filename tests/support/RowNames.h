#pragma once
// Names the rows of a parameterised test after what they hold, so that a failing row says which one it is
// in GoogleTest's output and in CTest's list ("…/3_width_303" rather than "…/3" or a dump of the bytes of
// the row). A row's description is its PrintTo text; the row's index keeps two similar rows apart.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

// The name for INSTANTIATE_TEST_SUITE_P's last argument: index, then the description with every run of
// characters a test name may not hold turned into one '_'.
struct TRowName {
    template <class TRow> std::string operator()(const ::testing::TestParamInfo<TRow>& Info) const
    {
        constexpr std::size_t MaxDescription = 60;
        std::string name = std::to_string(Info.index);
        bool inWord = false;
        for (const char c : ::testing::PrintToString(Info.param)) {
            if (name.size() >= MaxDescription)
                break;
            if (std::isalnum(static_cast<unsigned char>(c))) {
                if (!inWord)
                    name += '_';
                name += c;
                inWord = true;
            } else {
                inWord = false;
            }
        }
        return name;
    }
};
