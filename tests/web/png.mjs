// png.mjs: reads the PNGs rifrazione-snapshot writes, with node's zlib: palette-indexed
// (colour type 3, bit depth 1, 2, 4 or 8) for the 640 x 350 screen, 8-bit RGB (colour type
// 2) for an output at a device's size; never interlaced.
import { inflateSync } from "node:zlib";

const SIGNATURE = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);

// Paeth predictor (PNG filter type 4).
function paeth(a, b, c) {
    const p = a + b - c;
    const pa = Math.abs(p - a);
    const pb = Math.abs(p - b);
    const pc = Math.abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Undoes the per-row filters in place; rows are stride bytes, bpp bytes per pixel (>= 1).
function unfilter(data, height, stride, bpp) {
    const out = Buffer.alloc(height * stride);
    for (let y = 0; y < height; ++y) {
        const type = data[y * (stride + 1)];
        const src = y * (stride + 1) + 1;
        const row = y * stride;
        const prev = row - stride;
        for (let x = 0; x < stride; ++x) {
            const raw = data[src + x];
            const a = x >= bpp ? out[row + x - bpp] : 0;
            const b = y > 0 ? out[prev + x] : 0;
            const c = x >= bpp && y > 0 ? out[prev + x - bpp] : 0;
            let v;
            switch (type) {
                case 0: v = raw; break;
                case 1: v = raw + a; break;
                case 2: v = raw + b; break;
                case 3: v = raw + ((a + b) >> 1); break;
                case 4: v = raw + paeth(a, b, c); break;
                default: throw new Error(`PNG row ${y}: unknown filter type ${type}`);
            }
            out[row + x] = v & 255;
        }
    }
    return out;
}

// The chunks a PNG holds that these readers need: its header, palette and image data.
function readChunks(buffer) {
    if (buffer.length < 8 || !buffer.subarray(0, 8).equals(SIGNATURE)) throw new Error("not a PNG file");
    let pos = 8;
    let header = null;
    let palette = null;
    const idat = [];
    while (pos + 8 <= buffer.length) {
        const length = buffer.readUInt32BE(pos);
        const type = buffer.toString("latin1", pos + 4, pos + 8);
        const body = buffer.subarray(pos + 8, pos + 8 + length);
        if (body.length !== length) throw new Error(`PNG chunk ${type} cut short`);
        pos += 12 + length;
        if (type === "IHDR") {
            header = {
                width: body.readUInt32BE(0),
                height: body.readUInt32BE(4),
                depth: body[8],
                colorType: body[9],
                interlace: body[12],
            };
        } else if (type === "PLTE") {
            palette = [];
            for (let i = 0; i + 3 <= body.length; i += 3) palette.push([body[i], body[i + 1], body[i + 2]]);
        } else if (type === "IDAT") {
            idat.push(body);
        } else if (type === "IEND") {
            break;
        }
    }
    if (!header) throw new Error("PNG without IHDR");
    return { header, palette, data: inflateSync(Buffer.concat(idat)) };
}

// { width, height, palette: [[r, g, b], ...], indices: Uint8Array (width * height) }
export function readIndexedPng(buffer) {
    const { header, palette, data } = readChunks(buffer);
    const { width, height, depth, colorType, interlace } = header;
    if (colorType !== 3 || ![1, 2, 4, 8].includes(depth) || interlace !== 0) {
        throw new Error(`PNG is not palette-indexed and plain: colour type ${colorType}, depth ${depth}, interlace ${interlace}`);
    }
    if (!palette) throw new Error("indexed PNG without PLTE");
    const stride = Math.ceil((width * depth) / 8);
    if (data.length !== height * (stride + 1)) throw new Error(`PNG image data is ${data.length} bytes, not ${height * (stride + 1)}`);
    const rows = unfilter(data, height, stride, 1);
    const indices = new Uint8Array(width * height);
    const perByte = 8 / depth;
    const mask = (1 << depth) - 1;
    for (let y = 0; y < height; ++y) {
        for (let x = 0; x < width; ++x) {
            const byte = rows[y * stride + Math.floor(x / perByte)];
            const shift = 8 - depth * ((x % perByte) + 1);
            const index = (byte >> shift) & mask;
            if (index >= palette.length) throw new Error(`PNG pixel (${x}, ${y}) has index ${index} beyond the palette`);
            indices[y * width + x] = index;
        }
    }
    return { width, height, palette, indices };
}

// { width, height, rgb: Uint8Array (width * height * 3) }
export function readRgbPng(buffer) {
    const { header, data } = readChunks(buffer);
    const { width, height, depth, colorType, interlace } = header;
    if (colorType !== 2 || depth !== 8 || interlace !== 0) {
        throw new Error(`PNG is not 8-bit RGB and plain: colour type ${colorType}, depth ${depth}, interlace ${interlace}`);
    }
    const stride = width * 3;
    if (data.length !== height * (stride + 1)) throw new Error(`PNG image data is ${data.length} bytes, not ${height * (stride + 1)}`);
    return { width, height, rgb: new Uint8Array(unfilter(data, height, stride, 3)) };
}
