// What the page's parts make alike: an element with its properties and
// children, a button that leaves the keyboard's focus where it was (on the
// screen), and a blob given to the visitor as a download.
var DuvoElements = (function () {
  "use strict";

  function element(tag, properties, children) {
    var made = document.createElement(tag);
    Object.keys(properties || {}).forEach(function (key) {
      if (key == "dataset") Object.assign(made.dataset, properties.dataset);
      else if (key in made) made[key] = properties[key];
      else made.setAttribute(key, properties[key]);
    });
    (children || []).forEach(function (child) { made.append(child); });
    return made;
  }

  function button(label, properties, action) {
    var made = element("button", Object.assign({ type: "button", textContent: label }, properties));
    made.addEventListener("pointerdown", function (event) { event.preventDefault(); });
    made.addEventListener("click", action);
    return made;
  }

  function download(blob, name) {
    var link = element("a", { href: URL.createObjectURL(blob), download: name });
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
  }

  return { element: element, button: button, download: download };
})();
