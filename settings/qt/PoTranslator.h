#pragma once
// The translators Qt consults for the texts of forms (their titles, captions, hints) and for its own
// dialog and button texts: each holds one .po file and answers by English text, whatever the context.
#include "settings/PoFile.h"

#include <QTranslator>

#include <string>

class TPoTranslator : public QTranslator {
    Q_OBJECT
public:
    explicit TPoTranslator(const std::string& poFileName, QObject* parent = nullptr);

    // The translation of sourceText, or a null text (Qt then keeps the English text).
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override;

private:
    TPoFile FPoFile;
};

// Lets the language core install translators on the application (replacing those it installed
// before) and show its information boxes. Call once, after the QApplication exists and before the
// first TranslateUnit.
void InstallPoTranslation();
