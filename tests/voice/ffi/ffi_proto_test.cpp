// Our messages of the media client's wire format against the descriptors that its npm package
// generates: every message, field, number, type, label and enum value of ours must be theirs, so
// a wrong field number fails here rather than on the wire.
#include "voice/ffi/ffi.pb.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

using google::protobuf::Descriptor;
using google::protobuf::EnumDescriptor;
using google::protobuf::FieldDescriptor;

// Runs the script with node and returns its JSON, an object with "messages" and "enums". If node
// fails, the failures are recorded and an empty object comes back; fatal assertions can't be used
// in a function that returns a value.
QJsonObject packageDescriptors()
{
    QProcess node;
    node.start(QStringLiteral("node"), {QStringLiteral(TARVOLIN_DESCRIPTORS_SCRIPT),
                                        QStringLiteral(TARVOLIN_MEDIA_CLIENT_PACKAGE)});
    EXPECT_TRUE(node.waitForFinished(20000)) << "node did not finish";
    EXPECT_EQ(node.exitCode(), 0) << node.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(node.readAllStandardOutput()).object();
}

const char *labelOf(const FieldDescriptor &field)
{
    if (field.is_repeated())
        return "repeated";
    return field.is_required() ? "required" : "optional";
}

// Checks one direction only: values that the package has and ours lacks pass.
void expectEnum(const QJsonObject &enums, const EnumDescriptor &ours)
{
    const QJsonObject theirs = enums.value(QString::fromStdString(ours.full_name())).toObject();
    ASSERT_FALSE(theirs.isEmpty()) << "no enum " << ours.full_name();
    for (int i = 0; i < ours.value_count(); ++i) {
        const auto *value = ours.value(i);
        // The default of -1 matters for a missing name: a default of 0 would pass for a value of
        // ours numbered 0.
        EXPECT_EQ(theirs.value(QString::fromStdString(value->name())).toInt(-1), value->number())
            << ours.full_name() << "." << value->name();
    }
}

// Compares field by field, matched by name, then goes into nested messages. Fields only the
// package has are not reported.
void expectMessage(const QJsonObject &messages, const Descriptor &ours)
{
    const QJsonArray theirs = messages.value(QString::fromStdString(ours.full_name())).toArray();
    // A message without fields gives an empty array whether it is known or not, so emptiness
    // counts as missing only if ours has fields.
    ASSERT_FALSE(theirs.isEmpty() && ours.field_count() > 0) << "no message " << ours.full_name();
    for (int i = 0; i < ours.field_count(); ++i) {
        const FieldDescriptor &field = *ours.field(i);
        const std::string where = ours.full_name() + "." + field.name();
        QJsonObject match;
        for (const QJsonValue &candidate : theirs) {
            if (candidate[QStringLiteral("name")].toString().toStdString() == field.name())
                match = candidate.toObject();
        }
        // Leaves this message, nested ones included; the caller's loop goes on with the next.
        ASSERT_FALSE(match.isEmpty()) << "no field " << where;
        EXPECT_EQ(match[QStringLiteral("no")].toInt(), field.number()) << where;
        EXPECT_EQ(match[QStringLiteral("type")].toInt(), int(field.type())) << where;
        EXPECT_EQ(match[QStringLiteral("label")].toString().toStdString(), labelOf(field)) << where;
        // The real oneof leaves out the synthetic one that protobuf makes for a proto3 optional
        // field. A field in no oneof gives an empty name, which is also what an absent JSON key
        // reads as.
        const std::string oneof =
            field.real_containing_oneof() ? field.real_containing_oneof()->name() : "";
        EXPECT_EQ(match[QStringLiteral("oneof")].toString().toStdString(), oneof) << where;
        const std::string typeName = field.message_type() ? field.message_type()->full_name()
                                     : field.enum_type()  ? field.enum_type()->full_name()
                                                          : std::string();
        EXPECT_EQ(match[QStringLiteral("typeName")].toString().toStdString(), typeName) << where;
    }
    for (int i = 0; i < ours.nested_type_count(); ++i)
        expectMessage(messages, *ours.nested_type(i));
}

TEST(FfiProto, EveryMessageFieldAndValueIsThePackages)
{
    const QJsonObject descriptors = packageDescriptors();
    const QJsonObject messages = descriptors[QStringLiteral("messages")].toObject();
    const QJsonObject enums = descriptors[QStringLiteral("enums")].toObject();
    // An empty result from a failed node run stops here, instead of failing again for every
    // message.
    ASSERT_GT(messages.size(), 100);
    const auto *file = livekit::proto::FfiRequest::descriptor()->file();
    // Without a floor, the loops below would pass with nothing compared if our file held no
    // messages.
    ASSERT_GT(file->message_type_count(), 50);
    for (int i = 0; i < file->message_type_count(); ++i)
        expectMessage(messages, *file->message_type(i));
    for (int i = 0; i < file->enum_type_count(); ++i)
        expectEnum(enums, *file->enum_type(i));
}

} // namespace

} // namespace tarvolin
