// The server file: a server's layout (roles, categories and channels with their access rules)
// as JSON, written by the backend on export and read back on import. The client reads only
// what it needs to accept and preview a file; every other key travels back untouched.
#pragma once

#include "api/json_value.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class QIODevice;

namespace tarvolin {

// The longest file that is imported.
inline constexpr qsizetype kServerFileCap = 262'144;

// One decoded server file or built-in template, read on demand; a key of an unexpected type
// reads as its default, so a preview stays usable and the backend judges the file.
class TemplatePreview
{
public:
    explicit TemplatePreview(JsonValue data) : m_data(std::move(data)) {}

    const JsonValue &data() const { return m_data; }
    // The format word and an integer version below 2.
    bool readable() const;
    QString name() const;
    QString key() const;
    QString icon() const;          // "server" when none
    QString description() const;
    QList<JsonValue> roles() const;
    QList<JsonValue> channels() const;
    // Each top-level entry followed by the channels it holds, one level deep.
    QList<JsonValue> allChannels() const;
    qsizetype channelCount() const { return allChannels().size(); }
    // The name of the first role with `key`; the key itself when none has it or a name.
    QString roleName(const QString &key) const;

private:
    JsonValue m_data;
};

// A text member, or "" when it is absent or of another type.
QString textIn(const JsonValue &object, std::string_view key);
// The objects of a list member; anything else reads as none.
QList<JsonValue> objectsIn(const JsonValue &object, std::string_view key);

// Reads a picked file: at most the cap and one byte more, judged by what was read; strict UTF-8,
// a JSON object, readable. None when it is not.
std::optional<TemplatePreview> readServerFile(QIODevice &file);
// The same over bytes already read.
std::optional<TemplatePreview> serverFileFrom(const QByteArray &bytes);

// The suggested name of a saved server file: the name in lower case, runs of anything but
// letters and digits as one "-", "server" when nothing is left.
QString serverFileName(const QString &name);
// JSON text indented by two spaces per level, members in their order, no line break at the end.
QByteArray prettyJson(const JsonValue &value);

} // namespace tarvolin
