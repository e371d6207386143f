// The session and defaults files as XML, and their values in the main window.
#include "app/SessionFile.h"

#include <QAction>
#include <QDomDocument>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QSaveFile>

#include "app/MainWindow.h"
#include "app/QtText.h"
#include "app/SessionFileKeys.h"
#include "results/files/File64.h"
#include "results/model/Errors.h"

TResourceString rsDefaultKeysNotLoaded{"main.rsdefaultkeysnotloaded",
    "The default keyboard mappings could not be loaded. Please check that the Default.xml file exists."};

namespace {

constexpr const char* RootElement = "kzebviewer-session";
constexpr const char* PropertyElement = "property";
// A complete session is a few kilobytes; anything far larger is not one of ours.
constexpr qint64 MaximumFileSize = 1 << 20;

} // namespace

std::optional<TSessionValues> ReadSessionFile(const std::string& FileName)
{
    QFile file(Q(FileName));
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaximumFileSize)
        return std::nullopt;
    const QByteArray content = file.read(MaximumFileSize + 1);
    QDomDocument document;
    if (content.size() > MaximumFileSize || !document.setContent(content))
        return std::nullopt;
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String(RootElement))
        return std::nullopt;
    TSessionValues values;
    for (QDomElement element = root.firstChildElement(PropertyElement); !element.isNull();
         element = element.nextSiblingElement(PropertyElement))
        TakeSessionProperty(values,
            {element.attribute("component").toStdString(), element.attribute("name").toStdString(),
                element.attribute("value").toStdString()});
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
    QSaveFile file(Q(FileName));
    const QByteArray content = document.toByteArray(2);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw EWriteError(StreamWriteErrorText);
}

TSessionValues CollectSessionValues(const TfrmMain& Main)
{
    TSessionValues values;
    for (const char* component : SessionShortCutComponents())
        if (const QAction* item = Main.MenuItem(component))
            values.ShortCuts[component] = ShortCutOfKeySequence(item->shortcut());
    const Qt::WindowStates state = Main.windowState();
    values.WindowState = state.testFlag(Qt::WindowMinimized) ? TWindowState::wsMinimized
        : state.testFlag(Qt::WindowFullScreen)               ? TWindowState::wsFullScreen
        : state.testFlag(Qt::WindowMaximized)                ? TWindowState::wsMaximized
                                                             : TWindowState::wsNormal;
    values.OpenDialogInitialDir = Main.dlgOpenFile.InitialDir;
    values.SaveDialogInitialDir = Main.dlgSaveFile.InitialDir;
    return values;
}

void ApplySessionValues(TfrmMain& Main, const TSessionValues& Values)
{
    for (const auto& [component, shortCut] : Values.ShortCuts)
        if (QAction* item = Main.MenuItem(component))
            item->setShortcut(KeySequenceOfShortCut(shortCut));
    if (Values.WindowState) {
        switch (*Values.WindowState) {
        case TWindowState::wsMaximized:
            Main.setWindowState(Qt::WindowMaximized);
            break;
        case TWindowState::wsFullScreen:
            Main.setWindowState(Qt::WindowFullScreen);
            break;
        case TWindowState::wsNormal:
            Main.setWindowState(Qt::WindowNoState);
            break;
        case TWindowState::wsMinimized: // never restored: the window could not be found
            break;
        }
    }
    if (Values.OpenDialogInitialDir)
        Main.dlgOpenFile.InitialDir = *Values.OpenDialogInitialDir;
    if (Values.SaveDialogInitialDir)
        Main.dlgSaveFile.InitialDir = *Values.SaveDialogInitialDir;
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
