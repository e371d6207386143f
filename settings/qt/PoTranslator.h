#pragma once
// The translators Qt consults while the program runs: one over the language's own .po file for the texts
// of forms, and one per toolkit file ("lclstrconsts") for Qt's own dialog and button texts. Each answers
// by English text, and only for its own kind of text, so a form text that the language's file lacks
// stays English instead of being answered from the toolkit's file.
#include "settings/PoFile.h"

#include <QTranslator>

#include <memory>
#include <string>

class TPoTranslator : public QTranslator {
    Q_OBJECT
public:
    // The texts a translator answers: those of our forms (any context that is not one of Qt's own
    // classes) or Qt's own (a context naming a Qt class, such as QPlatformTheme or QFileDialog).
    enum TScope {
        tsForms,
        tsToolkit
    };

    explicit TPoTranslator(const std::string& poFileName, TScope scope = tsForms, QObject* parent = nullptr);

    // The translation of sourceText, or a null text (Qt then asks the next translator, or keeps the
    // English text) when the context is outside the translator's scope or the file has no translation.
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
        int n = -1) const override;
    bool isEmpty() const override;

private:
    std::shared_ptr<const TPoFile> FPoFile;
    TScope FScope;
};

// True for the translation context of one of Qt's own classes: "Q" followed by a capital letter.
bool IsQtContext(const char* context);

// Lets the language core install translators on the application (replacing those it installed
// before) and show its information boxes. Call once, after the QApplication exists and before the
// first TranslateUnit.
void InstallPoTranslation();
