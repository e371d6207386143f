// The session and defaults files as XML, and clearing the menu's keys before defaults are applied.
#include "app/SessionFile.h"

#include <QAction>
#include <QDomDocument>
#include <QMenu>
#include <QMenuBar>
#include <QXmlStreamReader>

#include <algorithm>
#include <string_view>

#include "app/QtText.h"
#include "app/SessionFileKeys.h"
#include "results/files/File64.h"
#include "results/model/Errors.h"
#include "settings/RegularFile.h"
#include "settings/ReplaceFile.h"

TResourceString rsDefaultKeysNotLoaded{"main.rsdefaultkeysnotloaded",
    "The default keyboard mappings could not be loaded. Please check that the Default.xml file exists."};

namespace {

constexpr const char* RootElement = "kzebviewer-session";
constexpr const char* PropertyElement = "property";
// A complete session is a few kilobytes; anything far larger is not one of ours.
constexpr std::uint64_t MaximumFileSize = 1 << 20;
// What the layout needs, and no more is read: the root element and its property elements, two levels
// deep, and no document type declaration, whose entities could grow a small file a thousandfold.
constexpr int MaximumDepth = 2;
// The XML reader checks the attributes of an element against each other, which takes the square of
// their number. Every attribute is written with an equals sign, so a file is refused before it is read
// when it holds far more of them than a session has: three for each of the 58 properties it keeps, and
// thousands to spare for equals signs in folder names.
constexpr std::ptrdiff_t MaximumEqualsSigns = 4096;

} // namespace

std::optional<TSessionValues> ReadSessionFile(const std::string& FileName)
{
    // A FIFO or a device in the file's place is a file that cannot be read, as a damaged one is.
    const TFileContent file = ReadRegularFile(FileName, MaximumFileSize);
    if (file.Outcome != TFileReadOutcome::frRead ||
        std::count(file.Bytes.begin(), file.Bytes.end(), '=') > MaximumEqualsSigns)
        return std::nullopt;
    QXmlStreamReader xml(QByteArray::fromStdString(file.Bytes));
    xml.setNamespaceProcessing(false); // names are taken as written, prefixes and all
    TSessionValues values;
    int depth = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            return std::nullopt;
        case QXmlStreamReader::StartElement:
            if (++depth > MaximumDepth || (depth == 1 && xml.qualifiedName() != QLatin1String(RootElement)))
                return std::nullopt;
            if (depth == 2 && xml.qualifiedName() == QLatin1String(PropertyElement)) {
                const QXmlStreamAttributes attributes = xml.attributes();
                TakeSessionProperty(values,
                    {attributes.value("component").toString().toStdString(),
                        attributes.value("name").toString().toStdString(),
                        attributes.value("value").toString().toStdString()});
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    // Values are kept only from a file that is well-formed to its end.
    if (xml.hasError())
        return std::nullopt;
    return values;
}

void WriteSessionFile(const std::string& FileName, const TSessionValues& Values)
{
    QDomDocument document;
    document.appendChild(document.createProcessingInstruction("xml", R"(version="1.0" encoding="UTF-8")"));
    QDomElement root = document.createElement(RootElement);
    document.appendChild(root);
    for (const TSessionProperty& property : SessionProperties(Values)) {
        QDomElement element = document.createElement(PropertyElement);
        element.setAttribute("component", Q(property.Component));
        element.setAttribute("name", Q(property.Name));
        element.setAttribute("value", Q(property.Value));
        root.appendChild(element);
    }
    // Through the same writer as the settings files: whole or not at all, never over a FIFO or a device.
    const QByteArray content = document.toByteArray(2);
    if (!ReplaceFileWhole(FileName, std::string_view(content.constData(), size_t(content.size()))))
        throw EWriteError(StreamWriteErrorText);
}

void ClearMenuShortcuts(QMenuBar& Menu)
{
    for (QAction* item : Menu.actions())
        ClearItemShortcuts(*item);
}

void ClearItemShortcuts(QAction& Item)
{
    if (QMenu* subItems = Item.menu()) {
        for (QAction* subItem : subItems->actions())
            ClearItemShortcuts(*subItem);
    } else {
        Item.setShortcut(QKeySequence());
    }
}
