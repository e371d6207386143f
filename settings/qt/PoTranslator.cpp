#include "settings/qt/PoTranslator.h"

#include "settings/Languages.h"

#include <QApplication>
#include <QMessageBox>

#include <memory>
#include <vector>

TPoTranslator::TPoTranslator(const std::string& poFileName, QObject* parent) : QTranslator(parent), FPoFile(poFileName) {}

QString TPoTranslator::translate(const char*, const char* sourceText, const char*, int) const
{
    if (sourceText == nullptr || *sourceText == '\0') return {};
    const std::string translation = FPoFile.Translate(sourceText, sourceText);
    return translation.empty() ? QString() : QString::fromStdString(translation);
}

bool TPoTranslator::isEmpty() const
{
    return !FPoFile.Loaded();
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
    for (const auto& translator : installed) QCoreApplication::removeTranslator(translator.get());
    installed.clear();
    // Qt asks the most recently installed translator first: the toolkit's language file after its
    // fallback, and the form translator last.
    for (const std::string& fileName : toolkitPoFiles) installed.push_back(std::make_unique<TPoTranslator>(fileName));
    installed.push_back(std::make_unique<TPoTranslator>(formPoFile));
    for (const auto& translator : installed) QCoreApplication::installTranslator(translator.get());
}

void ShowInformation(const std::string& text)
{
    QMessageBox::information(QApplication::activeWindow(), QApplication::applicationName(), QString::fromStdString(text));
}

} // namespace

void InstallPoTranslation()
{
    SetInstallTranslatorsHook(InstallTranslators);
    SetLanguageInformationHook(ShowInformation);
}
