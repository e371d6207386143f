// The .po translators Qt consults for form texts and for its own texts, and their installation.
#include "settings/qt/PoTranslator.h"

#include "settings/Languages.h"

#include <QApplication>
#include <QMessageBox>

#include <memory>
#include <vector>

TPoTranslator::TPoTranslator(const std::string& poFileName, TScope scope, QObject* parent)
    : QTranslator(parent),
      FPoFile(SharedPoFile(poFileName)),
      FScope(scope)
{
}

QString TPoTranslator::translate(const char* context, const char* sourceText, const char*, int) const
{
    if (sourceText == nullptr || *sourceText == '\0')
        return {};
    if (IsQtContext(context) != (FScope == tsToolkit))
        return {};
    const std::string translation = FPoFile->Translate(sourceText, sourceText);
    return translation.empty() ? QString() : QString::fromStdString(translation);
}

bool TPoTranslator::isEmpty() const { return !FPoFile->Loaded(); }

bool IsQtContext(const char* context)
{
    return context != nullptr && context[0] == 'Q' && context[1] >= 'A' && context[1] <= 'Z';
}

namespace {

// The translators installed by the last LoadTranslation; they live until the program ends.
std::vector<std::unique_ptr<TPoTranslator>>& InstalledTranslators()
{
    static std::vector<std::unique_ptr<TPoTranslator>> translators;
    return translators;
}

void InstallTranslators(const std::string& formPoFile, const std::vector<std::string>& toolkitPoFiles)
{
    auto& installed = InstalledTranslators();
    for (const auto& translator : installed)
        QCoreApplication::removeTranslator(translator.get());
    installed.clear();
    // Qt asks the most recently installed translator first: the toolkit's language file is installed
    // after its fallback so that it wins. The scopes keep the form translator and the toolkit's apart.
    for (const std::string& fileName : toolkitPoFiles)
        installed.push_back(std::make_unique<TPoTranslator>(fileName, TPoTranslator::tsToolkit));
    installed.push_back(std::make_unique<TPoTranslator>(formPoFile, TPoTranslator::tsForms));
    for (const auto& translator : installed)
        QCoreApplication::installTranslator(translator.get());
}

void ShowInformation(const std::string& text)
{
    QMessageBox::information(
        QApplication::activeWindow(), QApplication::applicationName(), QString::fromStdString(text));
}

} // namespace

void InstallPoTranslation()
{
    SetInstallTranslatorsHook(InstallTranslators);
    SetLanguageInformationHook(ShowInformation);
}
