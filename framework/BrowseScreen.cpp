#include "framework/BrowseScreen.h"

#include "framework/Permissions.h"
#include "framework/SpeedButton.h"

#include <QAction>
#include <QMenu>

namespace fw {

BrowseHooks& browseHooks() {
    static BrowseHooks hooks;
    return hooks;
}

BrowseScreen::BrowseScreen(QWidget* parent, Generation generation)
    : FormBase(parent, generation == Generation::Five, Border::Sizeable), generation_(generation) {}

void BrowseScreen::buildToolBar() {
    const bool g5 = generation_ == Generation::Five;
    B_Novo = addToolButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"),
                           QStringLiteral("Cria um novo registro"));
    B_Altera = addToolButton(QStringLiteral("B_Altera"), QStringLiteral("&Altera"),
                             QStringLiteral("Altera o registro corrente"));
    B_Exclui = addToolButton(QStringLiteral("B_Exclui"), QStringLiteral("&Exclui"),
                             QStringLiteral("Exclui o registro corrente"));
    addToolDivider();
    addMiddleButtons();
    B_Filtro = addToolButton(QStringLiteral("B_Filtro"), QStringLiteral("&Filtro"),
                             QStringLiteral("Filtra os dados"));
    B_Print = addToolButton(QStringLiteral("B_Print"), QStringLiteral("&Imprime"),
                            QStringLiteral("Imprime relatório de conferência"));
    addToolDivider();
    B_Sair =
        addToolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                      g5 ? QStringLiteral("Fechar a janela") : QStringLiteral("Fechar a tela"));

    PopupMenu1 = addPopupMenu(QStringLiteral("PopupMenu1"));
    setWindowMenu(PopupMenu1);
    struct Item {
        QAction** item;
        const char* name;
        const char* caption;
        QKeySequence shortcut;
        SpeedButton* button;
    };
    const Item items[] = {
        {&Novo1, "Novo1", "&Novo", QKeySequence(Qt::Key_Insert), B_Novo},
        {&Altera1, "Altera1", "&Altera", QKeySequence(Qt::ALT | Qt::Key_Return), B_Altera},
        {&Exclui1, "Exclui1", "&Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete), B_Exclui},
        {&Filtro1, "Filtro1", "&Filtro", QKeySequence(Qt::CTRL | Qt::Key_F), B_Filtro},
        {&Imprime1, "Imprime1", "&Imprime", QKeySequence(Qt::CTRL | Qt::Key_P), B_Print},
        {&Sair1, "Sair1", "&Sair", QKeySequence(Qt::ALT | Qt::Key_F4), B_Sair},
    };
    for (const Item& i : items) {
        *i.item = addMenuItem(PopupMenu1, QString::fromLatin1(i.name),
                              QString::fromLatin1(i.caption), i.shortcut);
        performsClickOf(*i.item, i.button);
    }

    onClick(B_Novo, this, [this] { B_NovoClick(); });
    onClick(B_Altera, this, [this] { B_AlteraClick(); });
    onClick(B_Exclui, this, [this] { B_ExcluiClick(); });
    onClick(B_Filtro, this, [this] { B_FiltroClick(); });
    onClick(B_Print, this, [this] { B_PrintClick(); });
    onClick(B_Sair, this, [this] { B_SairClick(); });
}

void BrowseScreen::B_SairClick() {
    closeWindow();
}

void BrowseScreen::readPermissions() {
    const Permissions p = fw::readPermissions();
    NO_Insert = p.noInsert;
    NO_Update = p.noUpdate;
    NO_Delete = p.noDelete;
}

} // namespace fw
