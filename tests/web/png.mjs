// Reads the pixels of the PNG screenshots Chromium takes (8-bit RGB or RGBA, not interlaced),
// enough for the tests to probe colours.
import zlib from 'node:zlib';

export function decodePng(buf) {
  if (buf.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos);
    const type = buf.toString('latin1', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      const depth = data[8], colour = data[9], interlace = data[12];
      if (depth !== 8 || interlace !== 0 || (colour !== 2 && colour !== 6))
        throw new Error(`PNG kind not read here (depth ${depth}, colour ${colour}, interlace ${interlace})`);
      channels = colour === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      idat.push(data);
    } else if (type === 'IEND') {
      break;
    }
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 3);
  let prev = Buffer.alloc(stride), line = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let v = src[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = v & 255;
    }
    for (let x = 0; x < width; ++x)
      for (let k = 0; k < 3; ++k) out[(y * width + x) * 3 + k] = line[x * channels + k];
    [prev, line] = [line, prev];
  }
  return {width, height, pixels: out};
}

// The mean colour of a square `size` pixels wide centred at the fractions (fx, fy) of the picture.
export function meanColour(img, fx, fy, size = 12) {
  const cx = Math.round(fx * (img.width - 1)), cy = Math.round(fy * (img.height - 1));
  let r = 0, g = 0, b = 0, n = 0;
  for (let y = Math.max(0, cy - (size >> 1)); y <= Math.min(img.height - 1, cy + (size >> 1)); ++y)
    for (let x = Math.max(0, cx - (size >> 1)); x <= Math.min(img.width - 1, cx + (size >> 1)); ++x) {
      const i = (y * img.width + x) * 3;
      r += img.pixels[i];
      g += img.pixels[i + 1];
      b += img.pixels[i + 2];
      ++n;
    }
  return {r: Math.round(r / n), g: Math.round(g / n), b: Math.round(b / n)};
}
