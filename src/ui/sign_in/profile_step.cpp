#include "ui/sign_in/profile_step.h"

#include "design_system/graphemes.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/sign_in/date_mask.h"
#include "ui/sign_in/primary_button.h"
#include "ui/sign_in/sign_in_field.h"
#include "ui/sign_in/sign_in_flow.h"
#include "ui/sign_in/sign_in_metrics.h"
#include "ui/sign_in/sign_in_note.h"
#include "ui/sign_in/text_rules.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ProfileStep::ProfileStep(SignInFlow &flow, QWidget *parent)
    : SignInStep(flow, parent), m_confirmed(new SignInNote(this)),
      m_confirmedBox(withGapBelow(m_confirmed, sign_in_metrics::rowGap)),
      m_username(new SignInField(this)), m_displayName(new SignInField(this)),
      m_birthDate(new SignInField(this)), m_error(new QLabel(this)), m_errorBox(new QWidget(this)),
      m_create(new PrimaryButton(this))
{
    using namespace sign_in_metrics;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_confirmedBox);
    column->addWidget(m_username);
    column->addSpacing(rowGap);
    column->addWidget(m_displayName);
    column->addSpacing(rowGap);
    column->addWidget(m_birthDate);
    auto *errorColumn = new QVBoxLayout(m_errorBox);
    errorColumn->setContentsMargins(0, errorGap, 0, 0);
    m_error->setParent(m_errorBox);
    m_error->setWordWrap(true);
    m_error->setTextFormat(Qt::PlainText);
    errorColumn->addWidget(m_error);
    column->addWidget(m_errorBox);
    column->addSpacing(rowGap);
    column->addWidget(m_create);

    m_username->setRule([](const QString &, const TextEdit &edit) { return usernameCharacters(edit); });
    GraphemeLimit::apply(m_displayName->input(), displayNameLimit);
    m_birthDate->setRule(&DateMask::apply);
    m_birthDate->input()->setInputMethodHints(Qt::ImhDigitsOnly);
    connect(m_username, &SignInField::edited, this,
            [this](const QString &text) { m_flow.setUsername(text); });
    connect(m_displayName, &SignInField::edited, this,
            [this](const QString &text) { m_flow.setDisplayName(text); });
    connect(m_birthDate, &SignInField::edited, this,
            [this](const QString &text) { m_flow.setBirthDate(text); });
    connect(m_birthDate, &SignInField::submitted, this, [this] { m_flow.signUp(); });
    connect(m_create, &QPushButton::clicked, this, [this] { m_flow.signUp(); });
    restyle();
}

void ProfileStep::refresh()
{
    const L10n &l10n = L10n::of();
    const auto &confirmed = m_flow.confirmedEmail();
    m_confirmedBox->setVisible(confirmed && !confirmed->isEmpty());
    if (confirmed) {
        m_confirmed->setText(l10n.isRussian()
                                 ? QStringLiteral(u"Почта ") + *confirmed
                                       + QStringLiteral(u" подтверждена Discord.")
                                 : *confirmed + QStringLiteral(" is confirmed by Discord."));
    }
    m_username->setLabel(l10n.pick(u"Username", u"Имя пользователя"));
    m_username->setText(m_flow.username());
    showUsernameNote();
    m_displayName->setLabel(l10n.pick(u"Display name", u"Отображаемое имя"));
    m_displayName->setText(m_flow.displayName());
    m_displayName->setNote(
        l10n.pick(u"Optional: how people see you in chats. Without it, your username; change it "
                  u"any time.",
                  u"Необязательно: так вас увидят в чатах. Без него — имя пользователя, поменять "
                  u"можно в любой момент."),
        SignInField::Tone::Hint);
    m_birthDate->setLabel(l10n.pick(u"Date of birth", u"Дата рождения"));
    m_birthDate->setText(m_flow.birthDate());
    m_birthDate->input()->setPlaceholderText(l10n.pick(u"DD.MM.YYYY", u"ДД.ММ.ГГГГ"));
    m_birthDate->setNote(l10n.pick(u"Only to check your age: Tarvolin is for 14 and over. Nobody "
                                   u"else sees it.",
                                   u"Только для проверки возраста: Tarvolin доступен с 14 лет. "
                                   u"Другие её не видят."),
                         SignInField::Tone::Hint);
    m_error->setText(m_flow.error().value_or(QString()));
    m_errorBox->setVisible(m_flow.error().has_value());
    m_create->setLabel(l10n.pick(u"Create account", u"Создать аккаунт"));
    m_create->setBusy(m_flow.isBusy());
}

void ProfileStep::showUsernameNote()
{
    const L10n &l10n = L10n::of();
    using Note = SignInFlow::UsernameNote;
    switch (m_flow.usernameNote()) {
    case Note::None:
        m_username->setNote(l10n.pick(u"Latin letters, digits, dot and _, 2 to 32 characters. "
                                      u"Friends find you by it.",
                                      u"Латиница, цифры, точка и _, от 2 до 32 знаков. По нему "
                                      u"вас найдут друзья."),
                            SignInField::Tone::Hint);
        break;
    case Note::Free:
        m_username->setNote(l10n.pick(u"Username is free", u"Имя свободно"),
                            SignInField::Tone::Success);
        break;
    case Note::Taken:
        m_username->setNote(l10n.pick(u"This username is taken.", u"Это имя уже занято."),
                            SignInField::Tone::Error);
        break;
    case Note::BadFormat:
        m_username->setNote(l10n.pick(u"Latin letters, digits, dot and _ only, 2 to 32 characters.",
                                      u"Только латиница, цифры, точка и _, от 2 до 32 знаков."),
                            SignInField::Tone::Error);
        break;
    }
}

void ProfileStep::restyle()
{
    m_confirmed->restyle();
    for (SignInField *field : {m_username, m_displayName, m_birthDate})
        field->restyle();
    QPalette danger = m_error->palette();
    danger.setColor(QPalette::WindowText, TarvolinTheme::paletteOf(this).danger);
    m_error->setPalette(danger);
}

void ProfileStep::focusFirst()
{
    m_username->setFocus();
}
