// Zip archives for the visitor's files: one written from them (each file
// stored as it is, its name in UTF-8), and one read back, stored or deflated
// (what other zip tools make), each file checked against its CRC-32. Zip64
// is not needed: the page keeps far less than 4 GB, and such archives are
// refused.
var DuvoZip = (function () {
  "use strict";
  var kLocalHeader = 0x04034b50;
  var kCentralHeader = 0x02014b50;
  var kEnd = 0x06054b50;
  var kUtf8Names = 0x0800;
  var kEncrypted = 0x0001;
  var kStored = 0;
  var kDeflated = 8;
  var kMostEntries = 0xffff;
  var kLongestComment = 0xffff;

  var crcTable = null;
  function crc32(bytes) {
    if (!crcTable) {
      crcTable = new Uint32Array(256);
      for (var n = 0; n < 256; ++n) {
        var c = n;
        for (var k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        crcTable[n] = c >>> 0;
      }
    }
    var crc = 0xffffffff;
    for (var i = 0; i < bytes.length; ++i) crc = crcTable[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
    return (crc ^ 0xffffffff) >>> 0;
  }

  // The MS-DOS time and date that zip entries carry.
  function dosTime(date) {
    return {
      time: (date.getHours() << 11) | (date.getMinutes() << 5) | (date.getSeconds() >> 1),
      date: ((Math.max(date.getFullYear(), 1980) - 1980) << 9) | ((date.getMonth() + 1) << 5) | date.getDate(),
    };
  }

  function header(size, fill) {
    var view = new DataView(new ArrayBuffer(size));
    fill(function (at, value) { view.setUint16(at, value, true); },
      function (at, value) { view.setUint32(at, value, true); });
    return view.buffer;
  }

  // entries: [{name, blob}]; resolves to the archive as a Blob.
  async function write(entries, when) {
    if (entries.length > kMostEntries) throw new Error("more than " + kMostEntries + " files for one archive");
    var stamp = dosTime(when || new Date());
    var parts = [];
    var central = [];
    var offset = 0;
    for (var i = 0; i < entries.length; ++i) {
      var entry = entries[i];
      var name = new TextEncoder().encode(entry.name);
      var crc = crc32(new Uint8Array(await entry.blob.arrayBuffer()));
      var size = entry.blob.size;
      var common = function (u16, u32, at) {
        u16(at, 20); // version 2.0 needed
        u16(at + 2, kUtf8Names);
        u16(at + 4, kStored);
        u16(at + 6, stamp.time);
        u16(at + 8, stamp.date);
        u32(at + 10, crc);
        u32(at + 14, size);
        u32(at + 18, size);
        u16(at + 22, name.length);
      };
      parts.push(header(30, function (u16, u32) {
        u32(0, kLocalHeader);
        common(u16, u32, 4);
      }), name, entry.blob);
      var localOffset = offset;
      central.push(header(46, function (u16, u32) {
        u32(0, kCentralHeader);
        u16(4, (3 << 8) | 20); // made on Unix, zip 2.0
        common(u16, u32, 6);
        u32(38, (0o100644 << 16) >>> 0); // a plain file, rw-r--r--
        u32(42, localOffset);
      }), name);
      offset += 30 + name.length + size;
    }
    var centralSize = central.reduce(function (sum, part) { return sum + part.byteLength; }, 0);
    var end = header(22, function (u16, u32) {
      u32(0, kEnd);
      u16(8, entries.length);
      u16(10, entries.length);
      u32(12, centralSize);
      u32(16, offset);
    });
    return new Blob(parts.concat(central, [end]), { type: "application/zip" });
  }

  async function bytesOf(blob, start, end) {
    return new DataView(await blob.slice(start, end).arrayBuffer());
  }

  async function inflate(blob) {
    if (typeof DecompressionStream == "undefined") {
      throw new Error("compressed, and this browser cannot uncompress");
    }
    return new Response(blob.stream().pipeThrough(new DecompressionStream("deflate-raw"))).blob();
  }

  // The files of an archive: [{name, size, problem, open}], where open()
  // resolves to the file's bytes as a Blob once they match their CRC-32,
  // and problem says why a file cannot be taken (then open is missing).
  // Folders are left out.
  async function read(archive) {
    var tailStart = Math.max(0, archive.size - 22 - kLongestComment);
    var tail = await bytesOf(archive, tailStart, archive.size);
    var endAt = -1;
    for (var at = tail.byteLength - 22; at >= 0; --at) {
      if (tail.getUint32(at, true) == kEnd) {
        endAt = at;
        break;
      }
    }
    if (endAt < 0) throw new Error("not a zip archive");
    var count = tail.getUint16(endAt + 10, true);
    var centralSize = tail.getUint32(endAt + 12, true);
    var centralOffset = tail.getUint32(endAt + 16, true);
    if (count == 0xffff || centralSize == 0xffffffff || centralOffset == 0xffffffff) {
      throw new Error("a zip64 archive, which the page does not read");
    }
    if (centralOffset + centralSize > archive.size) throw new Error("a damaged zip archive");
    var central = await bytesOf(archive, centralOffset, centralOffset + centralSize);
    var files = [];
    var names = new TextDecoder();
    for (var entry = 0, next = 0; entry < count; ++entry) {
      if (next + 46 > central.byteLength || central.getUint32(next, true) != kCentralHeader) {
        throw new Error("a damaged zip archive");
      }
      var flags = central.getUint16(next + 8, true);
      var method = central.getUint16(next + 10, true);
      var crc = central.getUint32(next + 16, true);
      var packedSize = central.getUint32(next + 20, true);
      var size = central.getUint32(next + 24, true);
      var nameLength = central.getUint16(next + 28, true);
      var extraLength = central.getUint16(next + 30, true);
      var commentLength = central.getUint16(next + 32, true);
      var localOffset = central.getUint32(next + 42, true);
      var name = names.decode(new Uint8Array(central.buffer, next + 46, nameLength));
      next += 46 + nameLength + extraLength + commentLength;
      if (name.endsWith("/")) continue;
      var file = { name: name, size: size };
      if (flags & kEncrypted) file.problem = "encrypted";
      else if (method != kStored && method != kDeflated) file.problem = "packed in a way the page does not read";
      else file.open = opener(archive, localOffset, packedSize, size, method, crc);
      files.push(file);
    }
    return files;
  }

  function opener(archive, localOffset, packedSize, size, method, crc) {
    return async function () {
      var local = await bytesOf(archive, localOffset, localOffset + 30);
      if (local.getUint32(0, true) != kLocalHeader) throw new Error("a damaged zip archive");
      var start = localOffset + 30 + local.getUint16(26, true) + local.getUint16(28, true);
      var packed = archive.slice(start, start + packedSize);
      var blob = method == kDeflated ? await inflate(packed) : packed;
      if (blob.size != size || crc32(new Uint8Array(await blob.arrayBuffer())) != crc) {
        throw new Error("damaged in the archive (its CRC-32 does not match)");
      }
      return blob;
    };
  }

  return { write: write, read: read, crc32: crc32 };
})();
