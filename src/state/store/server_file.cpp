/*
 * Reads server layouts stored as JSON and produces the text and file name for saving one. Bytes
 * from a device pass through readServerFile to serverFileFrom, which checks their size, parses
 * them and hands out a TemplatePreview only if its format and version are accepted. The preview
 * keeps just the parsed value, and its getters look members up again on each call through textIn
 * and objectsIn, so a mistyped member turns into an empty text or list instead of an error. The
 * naming and printing functions share no state with the preview.
 */
#include "state/store/server_file.h"

#include "api/errors.h"
#include "api/ordered_json.h"

#include <QIODevice>
#include <QJsonValue>

namespace tarvolin {

namespace {

// Compared exactly, case included, by readable().
constexpr std::string_view kFormat = "tarvolin-server-template";

// Writes value at the current end of out, where the caller has already put any indentation; depth
// is the level of its closing bracket. For {"a":[1]} the object at depth 0 indents "a" by two
// spaces, the list at depth 1 indents 1 by four and its closing bracket by two.
void writePretty(const JsonValue &value, int depth, QByteArray &out)
{
    const QByteArray inner(2 * (depth + 1), ' ');
    const QByteArray outer(2 * depth, ' ');
    if (value.isObject()) {
        // Without this case an empty object would be spread over several lines; empty lists are
        // treated alike below.
        if (value.fieldCount() == 0) {
            out += "{}";
            return;
        }
        out += "{\n";
        bool first = true;
        value.forEachField([&](std::string_view key, const JsonValue &member) {
            if (!first)
                out += ",\n";
            first = false;
            out += inner;
            // Writing the key as a JSON value of its own adds its quotes and escapes. The view
            // carries no terminator, so its length is passed along.
            out += jsonText(QJsonValue(QString::fromUtf8(key.data(), qsizetype(key.size()))));
            out += ": ";
            writePretty(member, depth + 1, out);
        });
        out += '\n' + outer + '}';
        return;
    }
    if (value.isList()) {
        if (value.size() == 0) {
            out += "[]";
            return;
        }
        out += "[\n";
        bool first = true;
        for (const JsonValue &item : value.items()) {
            if (!first)
                out += ",\n";
            first = false;
            out += inner;
            writePretty(item, depth + 1, out);
        }
        out += '\n' + outer + ']';
        return;
    }
    out += value.toJsonText();
}

} // namespace

QString textIn(const JsonValue &object, std::string_view key)
{
    const JsonValue value = object[key];
    return value.isText() ? value.text() : QString();
}

// Entries that are not objects are skipped, so callers can look up members in each result.
// Positions may therefore shift: of an object, a number and an object, the second object ends up
// at index 1.
QList<JsonValue> objectsIn(const JsonValue &object, std::string_view key)
{
    QList<JsonValue> objects;
    const JsonValue list = object[key];
    if (!list.isList())
        return objects;
    for (const JsonValue &item : list.items()) {
        if (item.isObject())
            objects.append(item);
    }
    return objects;
}

bool TemplatePreview::readable() const
{
    const JsonValue format = m_data["format"];
    if (!format.isText() || format.textView() != kFormat)
        return false;
    const JsonValue version = m_data["version"];
    if (!version.isInteger())
        return false;
    // The version must be a JSON integer, so the text "1" is refused. Of the integers 1 passes and
    // 2 does not.
    try {
        return version.integer() < 2;
    } catch (const FormatError &) {
        return false;   // an integer beyond the signed range
    }
}

QString TemplatePreview::name() const
{
    return textIn(m_data, "name");
}

QString TemplatePreview::key() const
{
    return textIn(m_data, "key");
}

QString TemplatePreview::icon() const
{
    const QString icon = textIn(m_data, "icon");
    return icon.isEmpty() ? QStringLiteral("server") : icon;
}

QString TemplatePreview::description() const
{
    return textIn(m_data, "description");
}

QList<JsonValue> TemplatePreview::roles() const
{
    return objectsIn(m_data, "roles");
}

QList<JsonValue> TemplatePreview::channels() const
{
    return objectsIn(m_data, "channels");
}

// For a category A holding a1 and a2, followed by a channel B, the result is A, a1, a2, B. Entries
// that hold others are included, so channelCount counts them too.
QList<JsonValue> TemplatePreview::allChannels() const
{
    QList<JsonValue> all;
    for (const JsonValue &entry : channels()) {
        all.append(entry);
        all.append(objectsIn(entry, "channels"));
    }
    return all;
}

QString TemplatePreview::roleName(const QString &key) const
{
    for (const JsonValue &role : roles()) {
        // The first role with the key settles the answer, even when its name is not a text; later
        // roles with the same key are not looked at.
        if (textIn(role, "key") != key)
            continue;
        const JsonValue name = role["name"];
        return name.isText() ? name.text() : key;
    }
    return key;
}

std::optional<TemplatePreview> serverFileFrom(const QByteArray &bytes)
{
    // Tested before parsing, so an overlong input costs no parse. Exactly 262144 bytes still pass.
    if (bytes.size() > kServerFileCap)
        return std::nullopt;
    try {
        TemplatePreview preview(JsonValue::parse(bytes));
        // The object test comes first because readable() looks members up by key.
        if (!preview.data().isObject() || !preview.readable())
            return std::nullopt;
        return preview;
    } catch (const std::exception &) {
        return std::nullopt;   // not UTF-8 or not JSON
    }
}

std::optional<TemplatePreview> readServerFile(QIODevice &file)
{
    // One byte past the cap tells a file that is too long without reading all of it.
    const QByteArray bytes = file.read(kServerFileCap + 1);
    return serverFileFrom(bytes);
}

// For " !Cats & Dogs! " the result is "cats-dogs.tarvolin.json".
QString serverFileName(const QString &name)
{
    // Whole code points are needed because a letter outside the basic plane is two surrogates in a
    // QString, and neither half would count as a letter.
    const QList<uint> points = name.toLower().trimmed().toUcs4();
    QString out;
    bool gap = false;
    for (const uint point : points) {
        const QChar::Category category = QChar::category(char32_t(point));
        // Both range tests rely on the order of the QChar::Category values, where the number kinds
        // and the letter kinds each stand together. Combining marks lie outside both and act as a
        // gap.
        const bool kept = category >= QChar::Number_DecimalDigit && category <= QChar::Number_Other;
        const bool letter = category >= QChar::Letter_Uppercase && category <= QChar::Letter_Other;
        if (kept || letter) {
            // The dash is written only when a kept character follows, so runs at the start or the
            // end leave none behind.
            if (gap && !out.isEmpty())
                out += u'-';
            gap = false;
            const char32_t character = point;
            out += QString::fromUcs4(&character, 1);
        } else {
            gap = true;
        }
    }
    return (out.isEmpty() ? QStringLiteral("server") : out) + QStringLiteral(".tarvolin.json");
}

QByteArray prettyJson(const JsonValue &value)
{
    QByteArray out;
    writePretty(value, 0, out);
    return out;
}

} // namespace tarvolin
