#pragma once
// The registry of user-visible texts. Every unit declares its texts as TResourceString objects with an
// identifier ("unit.name", lower case) and the English text; they register themselves when the program
// starts, and translation replaces their text from the chosen language's .po files. Code reads a text
// through its object, never a literal, so a translated program shows translated texts everywhere.
#include <string>
#include <vector>

class TResourceString {
public:
    TResourceString(const char* identifier, const char* english);
    TResourceString(const TResourceString&) = delete;
    TResourceString& operator=(const TResourceString&) = delete;

    const std::string& Identifier() const { return FIdentifier; }
    const std::string& English() const { return FEnglish; }
    // The text in the language in use (the English text until a translation replaces it).
    const std::string& Text() const { return FText; }
    operator const std::string&() const { return FText; }
    const char* c_str() const { return FText.c_str(); }

    void SetText(std::string translated) { FText = std::move(translated); }

private:
    std::string FIdentifier;
    std::string FEnglish;
    std::string FText;
};

// Every registered text, in registration order. Texts are replaced while the program starts, before
// any other thread runs, and the Language menu's own messages again when a language is chosen (on the
// GUI thread, while no saving thread runs); otherwise they are read-only.
const std::vector<TResourceString*>& RegisteredResourceStrings();
