#include "ui/shell/add_server_dialog.h"

#include "design_system/looks.h"
#include "l10n/l10n.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
constexpr int kPadding = 24;
constexpr int kGap = 12;
constexpr int kFieldWidth = 380;
}

AddServerDialog::AddServerDialog(bool join, QWidget *parent)
    : QDialog(parent), m_openedOnJoin(join), m_join(join)
{
    setModal(true);
    m_pages = new QStackedLayout(this);
    m_create = makeCreate();
    m_joinForm = makeJoin();
    m_pages->addWidget(m_create);
    m_pages->addWidget(m_joinForm);
    setJoin(join);
}

QWidget *AddServerDialog::makeCreate()
{
    const L10n &l10n = L10n::of();
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kGap);
    auto *title = new QLabel(l10n.pick(u"Create a server", u"Создать сервер"), page);
    setLook(title, looks::dialogTitle);
    column->addWidget(title);
    auto *buttons = new QHBoxLayout;
    auto *cancel = new QPushButton(l10n.pick(u"Cancel", u"Отмена"), page);
    auto *toJoin = new QPushButton(l10n.pick(u"Join a server", u"Присоединиться к серверу"), page);
    setLook(toJoin, looks::outlined);
    buttons->addWidget(toJoin);
    buttons->addStretch();
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(toJoin, &QPushButton::clicked, this, [this] { setJoin(true); });
    return page;
}

QWidget *AddServerDialog::makeJoin()
{
    const L10n &l10n = L10n::of();
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kGap);
    auto *title = new QLabel(l10n.pick(u"Join a server", u"Присоединиться к серверу"), page);
    setLook(title, looks::dialogTitle);
    auto *label = new QLabel(l10n.pick(u"Invite link or code", u"Ссылка или код приглашения"), page);
    m_field = new QLineEdit(page);
    m_field->setFixedWidth(kFieldWidth);
    label->setBuddy(m_field);
    m_error = new QLabel(page);
    m_error->setWordWrap(true);
    m_error->hide();
    column->addWidget(title);
    column->addWidget(label);
    column->addWidget(m_field);
    column->addWidget(m_error);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_leave = new QPushButton(m_openedOnJoin ? l10n.pick(u"Cancel", u"Отмена")
                                             : l10n.pick(u"Back", u"Назад"),
                              page);
    m_find = new QPushButton(l10n.pick(u"Find", u"Найти"), page);
    setLook(m_find, looks::filled);
    // Looking the invite up arrives with the invite's own screen.
    m_find->setEnabled(false);
    buttons->addWidget(m_leave);
    buttons->addWidget(m_find);
    column->addLayout(buttons);
    connect(m_leave, &QPushButton::clicked, this, [this] {
        if (m_openedOnJoin) {
            reject();
            return;
        }
        m_error->clear();
        m_error->hide();
        setJoin(false);
    });
    return page;
}

void AddServerDialog::setJoin(bool join)
{
    m_join = join;
    m_pages->setCurrentWidget(join ? m_joinForm : m_create);
    const L10n &l10n = L10n::of();
    setWindowTitle(join ? l10n.pick(u"Join a server", u"Присоединиться к серверу")
                        : l10n.pick(u"Create a server", u"Создать сервер"));
    if (join)
        m_field->setFocus();
}

void showAddServer(bool join, QWidget *parent)
{
    auto *dialog = new AddServerDialog(join, parent ? parent->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}
