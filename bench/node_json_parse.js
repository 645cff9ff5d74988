// Node's JSON.parse of the large READY, the figure the client's whole READY path is held to.
//   build/bench/workspace_bench --write-ready=/tmp/ready.json
//   node bench/node_json_parse.js /tmp/ready.json
'use strict';
const fs = require('fs');

const file = process.argv[2];
if (!file) {
    console.error('usage: node node_json_parse.js READY.json');
    process.exit(2);
}
const text = fs.readFileSync(file, 'utf8');
let kept = 0;
for (let i = 0; i < 5; ++i)
    kept += JSON.parse(text).guilds.length;   // warm up the engine
const runs = 30;
const times = [];
for (let i = 0; i < runs; ++i) {
    const start = process.hrtime.bigint();
    kept += JSON.parse(text).guilds.length;
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
}
times.sort((a, b) => a - b);
const mean = times.reduce((a, b) => a + b, 0) / runs;
console.log(`JSON.parse of ${(text.length / 1048576).toFixed(2)} MB: median ${times[runs >> 1].toFixed(2)} ms,`
            + ` mean ${mean.toFixed(2)} ms, best ${times[0].toFixed(2)} ms (${kept} guilds read)`);
