// instantiate.js: the program's WebAssembly compiled and instantiated from the bytes
// inlined in the page, at once, as the page's script runs: the program then draws its
// first picture within that script, before the browser first lays out and paints the
// page around it, where an asynchronous compile hands the module over only after
// them (some 15 ms later). The browser compiles each function lazily at its first call,
// so that compiling the module here is little more than checking it. Where a browser
// refuses to compile synchronously (a module too large for its main thread), the
// compiler works beside the rest of the page's loading instead. Loaded ahead of the
// program (--pre-js).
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
    var module = null;
    try {
        module = new WebAssembly.Module(bytes);
    } catch (e) {
        if (!(e instanceof RangeError)) throw e;  // a broken module; only the size is a reason to wait
    }
    if (module) {
        // The runtime runs the program as soon as its own script has set it up.
        receiveInstance(new WebAssembly.Instance(module, imports), module);
        return {};
    }
    WebAssembly.instantiate(bytes, imports).then(function (result) {
        receiveInstance(result.instance, result.module);
    }, abort);
    return {};  // the exports come with receiveInstance
};
