// One labelled text field of the sign-in page, with the line under it (a hint, a success note or
// an error) and an optional input rule applied to what the user types or pastes.
#pragma once

#include "ui/sign_in/text_edit.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;

namespace tarvolin {

class SignInField : public QWidget
{
    Q_OBJECT

public:
    // Gets the text before the edit and the edit; gives what the field keeps.
    using Rule = std::function<TextEdit(const QString &previous, const TextEdit &edit)>;
    enum class Tone { Hint, Success, Error };

    explicit SignInField(QWidget *parent = nullptr);

    QLineEdit *input() const { return m_input; }
    QString text() const;
    // The program's text: no rule, no edited().
    void setText(const QString &text);
    void setRule(Rule rule) { m_rule = std::move(rule); }
    void setLabel(const QString &label);
    // An empty text hides the line; an error also marks the field.
    void setNote(const QString &text, Tone tone);

    void restyle();

Q_SIGNALS:
    // The user changed the text; `text` is what the rule kept.
    void edited(const QString &text);
    void submitted();

private:
    void onEdited(const QString &text);

    QLabel *m_label;
    QLineEdit *m_input;
    QLabel *m_note;
    Tone m_tone = Tone::Hint;
    Rule m_rule;
    QString m_previous;
};

} // namespace tarvolin
