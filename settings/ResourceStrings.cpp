#include "settings/ResourceStrings.h"

namespace {
// A function-local list, so that texts of any unit may register during static initialisation.
std::vector<TResourceString*>& Registry()
{
    static std::vector<TResourceString*> registry;
    return registry;
}
} // namespace

TResourceString::TResourceString(const char* identifier, const char* english)
    : FIdentifier(identifier),
      FEnglish(english),
      FText(english)
{
    Registry().push_back(this);
}

const std::vector<TResourceString*>& RegisteredResourceStrings() { return Registry(); }
