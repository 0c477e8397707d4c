// instantiate.js: the program's WebAssembly compiled from the bytes inlined in the page
// as soon as the page's script runs. Left to itself, the runtime fetches its own data:
// address and starts compiling only once the page has been parsed; here the compiler
// works beside the rest of the page's loading. Loaded ahead of the program (--pre-js).
// wasmBinaryFile, abort: the runtime's, assigned before it calls this.
// The bytes come from the browser's own base64 decoder where it has one (a third of the
// time of decoding through a string, some 3 ms of the first picture).
Module.instantiateWasm = function (imports, receiveInstance) {
    var base64 = wasmBinaryFile.slice(wasmBinaryFile.indexOf(",") + 1);
    var bytes;
    if (typeof Uint8Array.fromBase64 === "function") {
        bytes = Uint8Array.fromBase64(base64);
    } else {
        var text = atob(base64);
        bytes = new Uint8Array(text.length);
        for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    }
    WebAssembly.instantiate(bytes, imports).then(function (result) {
        receiveInstance(result.instance, result.module);
    }, abort);
    return {};  // the exports come with receiveInstance
};
