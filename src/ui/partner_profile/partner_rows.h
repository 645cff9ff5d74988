// The rows the partner settings, privacy, alerts and profile pages are made of: a setting with
// its switch (PartnerToggle), a row that leads to a sub-page (PartnerLink), a note box
// (PartnerNote) and the small upper-case section heading.
#pragma once

#include "design_system/palette.h"

#include <QAbstractButton>
#include <QFrame>
#include <QString>

#include <functional>

class QLabel;
class QHBoxLayout;

namespace tarvolin {

class ThemedIcon;
class ThemedLabel;
class ToggleSwitch;

// One setting: its title, a secondary subtitle, an optional example line, and a switch at the end.
// The whole row is one switch to the keyboard and to screen readers; without a change action it
// is disabled.
class PartnerToggle : public QAbstractButton
{
    Q_OBJECT

public:
    PartnerToggle(const QString &title, const QString &subtitle, const QString &example = {},
                  QWidget *parent = nullptr);

    bool value() const { return isChecked(); }
    void setValue(bool value);
    // None disables the row.
    void setOnChanged(std::function<void(bool)> onChanged);
    ToggleSwitch *toggle() const { return m_switch; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override {}
    void changeEvent(QEvent *event) override;

private:
    void flip(bool to);
    void recolour();

    std::function<void(bool)> m_onChanged;
    ThemedLabel *m_title;
    ToggleSwitch *m_switch;
};

// A row that opens something: an icon, the title over its value (at most two lines), a chevron.
class PartnerLink : public QAbstractButton
{
    Q_OBJECT

public:
    PartnerLink(const QString &icon, const QString &title, QWidget *parent = nullptr);

    void setValue(const QString &value);
    QString value() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_value;
};

// A note box on the highlight surface: an icon in its colour beside the text, and an optional
// action at the end.
class PartnerNote : public QFrame
{
    Q_OBJECT

public:
    // Takes `action` over.
    explicit PartnerNote(QWidget *action = nullptr, QWidget *parent = nullptr);

    void set(const QString &icon, QColor TarvolinPalette::*colour, const QString &text);
    QString text() const;
    QString icon() const { return m_iconName; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHBoxLayout *m_row;
    ThemedIcon *m_icon = nullptr;
    QString m_iconName;
    ThemedLabel *m_text;
};

// The small upper-case heading of a section: 20 px above it, 4 px below.
QWidget *partnerSection(const QString &title, QWidget *parent = nullptr);

// A text button in the accent text colour that runs `onTap`.
QAbstractButton *partnerTextButton(const QString &text, std::function<void()> onTap,
                                   QWidget *parent = nullptr);

} // namespace tarvolin
