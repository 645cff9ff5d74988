// Prints every message and enum that the media client's generated JavaScript describes, as JSON:
// {"messages": {name: [{no, name, label, type, typeName, oneof}]}, "enums": {name: {value: no}}}.
// The first argument is the package folder (…/node_modules/@livekit/rtc-ffi-bindings).
"use strict";
const fs = require("fs");
const path = require("path");

const folder = path.join(process.argv[2], "proto");
const { proto2 } = require(require.resolve("@bufbuild/protobuf", { paths: [folder] }));

// protoc-gen-es keeps protobuf's own numbers for scalar types; enums and messages get theirs here.
const kEnum = 14;
const kMessage = 11;
const messages = {};
const enums = {};

function addEnum(type) {
    if (enums[type.typeName])
        return;
    const values = {};
    for (const value of type.values)
        values[value.name] = value.no;
    enums[type.typeName] = values;
}

function addMessage(type) {
    if (messages[type.typeName])
        return;
    messages[type.typeName] = type.fields.list().map((field) => {
        const out = { no: field.no, name: field.name, oneof: field.oneof ? field.oneof.name : "" };
        out.label = field.repeated ? "repeated" : field.req ? "required" : "optional";
        if (field.kind === "scalar") {
            out.type = field.T;
        } else if (field.kind === "enum") {
            out.type = kEnum;
            out.typeName = field.T.typeName;
            addEnum(field.T);
        } else if (field.kind === "message") {
            out.type = kMessage;
            out.typeName = field.T.typeName;
        } else {
            out.type = -1; // maps: none of ours
        }
        return out;
    });
}

for (const file of fs.readdirSync(folder).filter((name) => name.endsWith("_pb.js")).sort()) {
    for (const value of Object.values(require(path.join(folder, file)))) {
        if (typeof value === "function" && value.typeName && value.fields)
            addMessage(value);
        else if (typeof value === "object" && value !== null) {
            try {
                addEnum(proto2.getEnumType(value));
            } catch (e) {
                // not an enum
            }
        }
    }
}
process.stdout.write(JSON.stringify({ messages, enums }));
