// instantiate.js: the program's WebAssembly compiled from the bytes inlined in the page
// as soon as the page's script runs. Left to itself, the runtime fetches its own data:
// address and starts compiling only once the page has been parsed; here the compiler
// works beside the rest of the page's loading. Loaded ahead of the program (--pre-js).
// wasmBinaryFile, abort: the runtime's, assigned before it calls this.
Module.instantiateWasm = function (imports, receiveInstance) {
    var text = atob(wasmBinaryFile.slice(wasmBinaryFile.indexOf(",") + 1));
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    WebAssembly.instantiate(bytes, imports).then(function (result) {
        receiveInstance(result.instance, result.module);
    }, abort);
    return {};  // the exports come with receiveInstance
};
