// The VGA monitor look in the page: the screen drawn as a VGA monitor showed
// it, at the canvas's own device pixels, by WebGL. It is the window's look
// (platform/hosts/shared/monitor_look.cpp) step for step: the same tables
// for the columns and the scan lines, the same light through the phosphor
// and glow, the same whole-number mixing, so that its pixels are the
// window's within a level. DuvoLook.draw(canvas, frame) draws a frame
// ({rgba, width, height}) into a 2D canvas; false where WebGL is missing.
(function () {
  "use strict";

  var kPhosphorWhite = [0.95, 0.98, 1.0];
  var kGammaRatio = 1.12;
  var kBeamSigma = 0.3;
  var kLinesFadeFrom = 1.5;
  var kLinesFadeOver = 1.0;
  var kGlowReach = 1.6;
  var kGlowLight = 0.25;
  var kEdgeWidth = 0.35;
  var kWholeLight = 128;
  var kMostTaps = 8;

  function scanLinesOf(rows) { return rows < 300 ? 2 * rows : rows; }

  function beamProfile(distance) {
    return (0.3989422804014327 / kBeamSigma) *
      Math.exp(-(distance * distance) / (2 * kBeamSigma * kBeamSigma));
  }

  function clamp(value, low, high) { return Math.min(high, Math.max(low, value)); }

  // The tables of the look for a picture and a drawing size: for each column
  // its left picture pixel and right share (0 to 256); for each row its upper
  // picture row and the two rows' light (in 1/128); the glow's weights.
  function layOut(width, height, outWidth, outHeight) {
    var across = width / outWidth;
    var edge = Math.max(kEdgeWidth, across);
    var columns = new Float32Array(outWidth * 4);
    for (var x = 0; x < outWidth; ++x) {
      var middle = (x + 0.5) * across - 0.5;
      var left = Math.floor(middle);
      var beyond = middle - left;
      if (left < 0) {
        left = 0;
        beyond = 0;
      } else if (left >= width - 1) {
        left = width - 1;
        beyond = 0;
      }
      var share = clamp((beyond - 0.5) / edge + 0.5, 0, 1);
      columns[4 * x] = left;
      columns[4 * x + 1] = Math.round(share * 256);
    }

    var lines = scanLinesOf(height);
    var linesARow = lines / height;
    var pixelsALine = outHeight / lines;
    var depth = clamp((pixelsALine - kLinesFadeFrom) / kLinesFadeOver, 0, 1);
    var kSamples = 8;
    var rows = new Float32Array(outHeight * 4);
    for (var y = 0; y < outHeight; ++y) {
      var middleLine = Math.min(lines - 1, Math.floor((y + 0.5) / pixelsALine));
      var middleRow = Math.floor(middleLine / linesARow);
      var light = [0, 0, 0];
      for (var sample = 0; sample < kSamples; ++sample) {
        var at = (y + (sample + 0.5) / kSamples) / pixelsALine;
        var onLine = Math.min(lines - 1, Math.floor(at));
        for (var line = onLine - 2; line <= onLine + 2; ++line) {
          if (line < 0 || line >= lines) continue;
          var index = Math.floor(line / linesARow) - middleRow + 1;
          if (index < 0 || index > 2) continue;
          var even = line === onLine ? 1 : 0;
          light[index] += depth * beamProfile(at - line - 0.5) + (1 - depth) * even;
        }
      }
      var above = light[0] > light[2] && middleRow > 0;
      var upper = above ? middleRow - 1 : middleRow;
      var upperLight = above ? light[0] : light[1];
      var lowerLight = above ? light[1] : light[2];
      if (upper + 1 >= height) lowerLight = 0;
      upperLight *= kWholeLight / kSamples;
      lowerLight *= kWholeLight / kSamples;
      var total = upperLight + lowerLight;
      if (total > 2 * kWholeLight) {
        upperLight *= (2 * kWholeLight) / total;
        lowerLight *= (2 * kWholeLight) / total;
      }
      rows[4 * y] = upper;
      rows[4 * y + 1] = Math.round(upperLight);
      rows[4 * y + 2] = Math.round(lowerLight);
    }

    var reach = (kGlowReach * width) / 640;
    var taps = clamp(Math.ceil(3 * reach), 1, kMostTaps);
    var weights = new Float32Array(2 * kMostTaps + 1);
    var sum = 0;
    for (var tap = -taps; tap <= taps; ++tap) sum += Math.exp(-Math.abs(tap) / reach);
    for (tap = -taps; tap <= taps; ++tap) {
      weights[tap + kMostTaps] = Math.exp(-Math.abs(tap) / reach) / sum;
    }
    return { columns: columns, rows: rows, weights: weights };
  }

  var kVertex =
    "#version 300 es\n" +
    "in vec2 corner;\n" +
    "void main() { gl_Position = vec4(corner, 0.0, 1.0); }\n";

  // Each picture pixel as the tube lights it: its light through the
  // phosphor and the glow along its line, as 8-bit levels.
  var kLightPass =
    "#version 300 es\n" +
    "precision highp float;\n" +
    "uniform sampler2D picture;\n" +
    "uniform float weights[" + (2 * kMostTaps + 1) + "];\n" +
    "out vec4 lit;\n" +
    "const vec3 phosphor = vec3(" + kPhosphorWhite.map(function (v) { return v.toFixed(4); }).join(", ") + ");\n" +
    "vec3 emitted(ivec2 at, int width) {\n" +
    "  if (at.x < 0 || at.x >= width) return vec3(0.0);\n" +
    "  vec3 signal = texelFetch(picture, at, 0).rgb;\n" +
    "  return phosphor * pow(signal, vec3(" + kGammaRatio.toFixed(4) + "));\n" +
    "}\n" +
    "void main() {\n" +
    "  ivec2 at = ivec2(gl_FragCoord.xy);\n" +
    "  int width = textureSize(picture, 0).x;\n" +
    "  vec3 glow = vec3(0.0);\n" +
    "  for (int tap = -" + kMostTaps + "; tap <= " + kMostTaps + "; ++tap) {\n" +
    "    glow += weights[tap + " + kMostTaps + "] * emitted(at + ivec2(tap, 0), width);\n" +
    "  }\n" +
    "  vec3 light = (emitted(at, width) + " + kGlowLight.toFixed(4) + " * glow) / " + (1 + kGlowLight).toFixed(4) + ";\n" +
    "  lit = vec4(floor(min(light * 255.0 + 0.5, 255.0)) / 255.0, 1.0);\n" +
    "}\n";

  // The window's pixels: each row between two scan lines' rows, each
  // column between two lit pixels, in the window's whole-number steps.
  var kScanPass =
    "#version 300 es\n" +
    "precision highp float;\n" +
    "uniform sampler2D lit;\n" +
    "uniform sampler2D columns;\n" +
    "uniform sampler2D rows;\n" +
    "uniform int height;\n" +
    "out vec4 shown;\n" +
    "vec3 widened(int row, vec4 column, int width) {\n" +
    "  int left = int(column.x);\n" +
    "  vec3 a = floor(texelFetch(lit, ivec2(left, row), 0).rgb * 255.0 + 0.5);\n" +
    "  vec3 b = floor(texelFetch(lit, ivec2(min(left + 1, width - 1), row), 0).rgb * 255.0 + 0.5);\n" +
    "  return floor((a * (256.0 - column.y) + b * column.y) / 256.0);\n" +
    "}\n" +
    "void main() {\n" +
    "  int x = int(gl_FragCoord.x);\n" +
    "  int y = height - 1 - int(gl_FragCoord.y);\n" +
    "  ivec2 size = textureSize(lit, 0);\n" +
    "  vec4 column = texelFetch(columns, ivec2(x, 0), 0);\n" +
    "  vec4 row = texelFetch(rows, ivec2(y, 0), 0);\n" +
    "  int upper = int(row.x);\n" +
    "  vec3 light = widened(upper, column, size.x) * row.y;\n" +
    "  if (row.z > 0.0) light += widened(min(upper + 1, size.y - 1), column, size.x) * row.z;\n" +
    "  shown = vec4(min(floor(light / 128.0), 255.0) / 255.0, 1.0);\n" +
    "}\n";

  var state = null;

  function compile(gl, vertex, fragment) {
    var program = gl.createProgram();
    [[gl.VERTEX_SHADER, vertex], [gl.FRAGMENT_SHADER, fragment]].forEach(function (part) {
      var shader = gl.createShader(part[0]);
      gl.shaderSource(shader, part[1]);
      gl.compileShader(shader);
      if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS)) {
        throw new Error("look shader: " + gl.getShaderInfoLog(shader));
      }
      gl.attachShader(program, shader);
    });
    gl.bindAttribLocation(program, 0, "corner");
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS)) {
      throw new Error("look program: " + gl.getProgramInfoLog(program));
    }
    return program;
  }

  function texture(gl) {
    var made = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, made);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    return made;
  }

  // The WebGL side, made once; null where the browser has no WebGL 2.
  function start() {
    if (state !== null) return state.gl ? state : null;
    state = {};
    var canvas = document.createElement("canvas");
    var gl = canvas.getContext("webgl2", { alpha: false, antialias: false, preserveDrawingBuffer: true });
    if (!gl) return null;
    try {
      state = {
        canvas: canvas,
        gl: gl,
        light: compile(gl, kVertex, kLightPass),
        scan: compile(gl, kVertex, kScanPass),
        picture: texture(gl),
        lit: texture(gl),
        columns: texture(gl),
        rows: texture(gl),
        framebuffer: gl.createFramebuffer(),
        layout: null,
        key: "",
      };
    } catch (error) {
      console.warn(String(error));
      state = {};
      return null;
    }
    var corners = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, corners);
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
    gl.enableVertexAttribArray(0);
    gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
    return state;
  }

  function draw(target, frame) {
    var look = start();
    if (!look) return false;
    var gl = look.gl;
    var width = target.width, height = target.height;
    var key = [frame.width, frame.height, width, height].join("x");
    if (look.key !== key) {
      look.layout = layOut(frame.width, frame.height, width, height);
      look.key = key;
      look.canvas.width = width;
      look.canvas.height = height;
      gl.bindTexture(gl.TEXTURE_2D, look.columns);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA32F, width, 1, 0, gl.RGBA, gl.FLOAT, look.layout.columns);
      gl.bindTexture(gl.TEXTURE_2D, look.rows);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA32F, height, 1, 0, gl.RGBA, gl.FLOAT, look.layout.rows);
      gl.bindTexture(gl.TEXTURE_2D, look.lit);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8, frame.width, frame.height, 0, gl.RGBA,
        gl.UNSIGNED_BYTE, null);
    }
    // The picture's rows top first, as texture rows 0 up.
    gl.bindTexture(gl.TEXTURE_2D, look.picture);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8, frame.width, frame.height, 0, gl.RGBA,
      gl.UNSIGNED_BYTE, frame.rgba);

    gl.bindFramebuffer(gl.FRAMEBUFFER, look.framebuffer);
    gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, look.lit, 0);
    gl.viewport(0, 0, frame.width, frame.height);
    gl.useProgram(look.light);
    gl.activeTexture(gl.TEXTURE0);
    gl.bindTexture(gl.TEXTURE_2D, look.picture);
    gl.uniform1i(gl.getUniformLocation(look.light, "picture"), 0);
    gl.uniform1fv(gl.getUniformLocation(look.light, "weights"), look.layout.weights);
    gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);

    gl.bindFramebuffer(gl.FRAMEBUFFER, null);
    gl.viewport(0, 0, width, height);
    gl.useProgram(look.scan);
    [["lit", look.lit], ["columns", look.columns], ["rows", look.rows]].forEach(function (unit, i) {
      gl.activeTexture(gl.TEXTURE0 + i);
      gl.bindTexture(gl.TEXTURE_2D, unit[1]);
      gl.uniform1i(gl.getUniformLocation(look.scan, unit[0]), i);
    });
    gl.uniform1i(gl.getUniformLocation(look.scan, "height"), height);
    gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);

    target.getContext("2d").drawImage(look.canvas, 0, 0);
    return true;
  }

  window.DuvoLook = { draw: draw, layOut: layOut };
})();
