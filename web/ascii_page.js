// ascii_page.js PAGE: rewrites the built page in ASCII alone, in place: every other
// character inside its scripts as a \u escape (JavaScript takes one wherever such a
// character may stand: in a string, a regular expression or a name), elsewhere as a
// numeric character reference. A single character beyond ASCII makes the browser
// decode the whole page, and compile its script (the program's bytes among it), as
// two-byte text: some 10 ms of the first picture. Run by web/CMakeLists.txt after the
// link (the runtime's optimiser writes the texts' escapes back as characters).
"use strict";
const fs = require("fs");

const file = process.argv[2];
const page = fs.readFileSync(file, "utf8");
const unit = (c) => "\\u" + c.charCodeAt(0).toString(16).padStart(4, "0");
// Split into scripts and the HTML between them: odd pieces are a script's text.
const pieces = page.split(/(<script\b[^>]*>[\s\S]*?<\/script>)/i);
const out = pieces.map((piece, i) =>
    i % 2 === 1 ? piece.replace(/[^\x00-\x7f]/g, unit)  // UTF-16 units: a pair for a character beyond the first plane
                : piece.replace(/[^\x00-\x7f]/gu, (c) => "&#x" + c.codePointAt(0).toString(16) + ";"));
fs.writeFileSync(file, out.join(""));
