// Helper library of Kelvoro's page commands. It runs in an isolated world, so the page's own
// scripts cannot see or change it; every call returns {ok, value} or {ok: false, error}.
(function () {
  'use strict';

  function isInteger(text) { return typeof text === 'string' && /^\s*[+-]?\d+$/.test(text); }

  // The document of the chosen frame: by name, else by position. A frame of another origin
  // gives no document and counts as an element that cannot be reached.
  function frameDocument(frame) {
    if (!frame) return { doc: document, offset: { x: 0, y: 0 } };
    var frames = Array.prototype.slice.call(document.querySelectorAll('iframe, frame'));
    var el = null;
    for (var i = 0; i < frames.length && !el; ++i)
      if (frames[i].name === frame) el = frames[i];
    for (var j = 0; j < frames.length && !el; ++j)
      if (frames[j].id === frame) el = frames[j];
    if (!el && isInteger(frame)) el = frames[parseInt(frame, 10)] || null;
    if (!el) return { status: 'noframe' };
    var doc = null;
    try { doc = el.contentDocument; } catch (e) { doc = null; }
    if (!doc) return { status: 'unreachable' };
    var r = el.getBoundingClientRect();
    return { doc: doc, offset: { x: r.left + el.clientLeft, y: r.top + el.clientTop } };
  }

  // The element with the keyboard focus, inside the frames of this origin that hold it.
  function deepActiveElement() {
    var el = document.activeElement;
    while (el && (el.tagName === 'IFRAME' || el.tagName === 'FRAME')) {
      var d = null;
      try { d = el.contentDocument; } catch (e) { d = null; }
      if (!d) break;
      el = d.activeElement;
    }
    return el;
  }
  function nativeValueSetter(el) {
    for (var proto = Object.getPrototypeOf(el); proto; proto = Object.getPrototypeOf(proto)) {
      var d = Object.getOwnPropertyDescriptor(proto, 'value');
      if (d && d.set) return d.set;
    }
    return null;
  }

  function fire(el, type) {
    el.dispatchEvent(new Event(type, { bubbles: true }));
  }

  // One action on one element; returns the text read, if any. Throws when the element cannot
  // take the action.
  function apply(el, action, formMode, out, offset) {
    var t = action.trim().toUpperCase();
    if (t === 'INNERTEXT' || t === 'OUTERTEXT') {
      var text = t === 'INNERTEXT' ? el.innerText : el.outerText;
      if (typeof text !== 'string') throw new Error('no text');
      out.text = text;
      return;
    }
    if (t === 'ONCHANGE') { fire(el, 'change'); return; }
    if (t === 'CHECKED') {
      if (!('checked' in el)) throw new Error('not checkable');
      if (!el.checked) el.click();
      return;
    }
    if (t === 'SETFOCUS') { el.focus(); return; }
    if ((formMode ? action.toUpperCase() : t) === 'CLICK') {
      // The click's default action leaves the page unless a handler of the click, or of the
      // submit it causes, prevented it.
      var seen = null, submit = null;
      var win = (el.ownerDocument && el.ownerDocument.defaultView) || window;
      var watch = function (ev) { seen = ev; };
      var watchSubmit = function (ev) { submit = ev; };
      win.addEventListener('click', watch, true);
      win.addEventListener('submit', watchSubmit, true);
      try { el.click(); } finally {
        win.removeEventListener('click', watch, true);
        win.removeEventListener('submit', watchSubmit, true);
      }
      out.clicked = true;
      var prevented = (seen && seen.defaultPrevented) || (submit && submit.defaultPrevented);
      if (willNavigate(el) && !prevented) out.navigates = true;
      return;
    }
    if (typeof el.type === 'string' && el.type.toLowerCase() === 'file') {
      // A path that came from a placeholder never chooses a file.
      if (!out.fileAllowed) { out.refusedFile = true; return; }
      // Filled through the browser's file chooser: the caller clicks at this point.
      if (!out.file) {
        el.scrollIntoView({ block: 'center', inline: 'center' });
        var r = el.getBoundingClientRect();
        out.file = { x: offset.x + r.left + r.width / 2, y: offset.y + r.top + r.height / 2 };
      }
      return;
    }
    var setter = nativeValueSetter(el);
    if (setter) setter.call(el, action); else el.value = action;
    fire(el, 'input');
    fire(el, 'change');
  }

  // Whether a click on the element leaves the page: a link to another document in this
  // window, or a submit button of a form.
  function willNavigate(el) {
    var a = el.closest ? el.closest('a[href]') : null;
    if (a) {
      var target = (a.getAttribute('target') || '').toLowerCase();
      if (target && target !== '_self' && target !== '_top' && target !== '_parent') return false;
      if (!/^(https?|file):/i.test(a.href)) return false;
      var to = new URL(a.href), here = new URL(a.ownerDocument.location.href);
      to.hash = ''; here.hash = '';
      return to.href !== here.href || !a.hash;
    }
    var b = el.closest ? el.closest('button, input') : null;
    return !!(b && b.form && (b.type === 'submit' || b.type === 'image'));
  }

  // After a click that does not leave the page by itself, its handlers may still do so through
  // a timer: the marker is logged once the page's timers up to settle.ms have run.
  function settleAfterClick(out, settle) {
    if (!settle || !out.clicked || out.navigates) return out;
    var token = settle.token;
    setTimeout(function () { console.debug(token); }, settle.ms);
    out.settling = true;
    return out;
  }

  function controlSetzen(frame, form, element, action, index, fileAllowed, settle) {
    var f = frameDocument(frame);
    if (f.status) return { status: f.status };
    var doc = f.doc;
    var out = { status: 'done', text: null, file: null, matched: 0, fileAllowed: fileAllowed !== false };
    if (form === 'INDEX') {
      try {
        if (index === null) throw new Error('no index');
        var item = doc.all[index];
        if (!item) throw new Error('no element');
        apply(item, action, false, out, f.offset);
        out.matched = 1;
      } catch (e) {
        return { status: 'indexerror', error: String(e) };
      }
      return settleAfterClick(out, settle);
    }
    var theForm = isInteger(form) ? doc.forms[parseInt(form, 10)] : doc.forms.namedItem(form);
    if (!theForm) return { status: 'noform' };
    var submitted = action.toUpperCase() === 'SUBMIT';
    if (submitted) HTMLFormElement.prototype.submit.call(theForm);
    var all = theForm.querySelectorAll('*');
    for (var i = 0; i < all.length; ++i) {
      var el = all[i];
      try {
        if (!('name' in el)) continue; // no name to read: passed over
        if (el.name !== element && el.id !== element) continue;
        // After a submit the page is leaving: no click on a file field may land on the next one.
        if (submitted && typeof el.type === 'string' && el.type.toLowerCase() === 'file') continue;
        apply(el, action, true, out, f.offset);
        out.matched++;
      } catch (e) { /* a single element that fails is passed over */ }
    }
    out.submitted = submitted;
    return settleAfterClick(out, settle);
  }

  function sucheIndex(text) {
    var all = document.all;
    for (var i = 0; i < all.length; ++i) {
      try { if (all[i].outerText === text) return i; } catch (e) { /* unreadable */ }
    }
    return 0;
  }

  // The element lists. Every list is one walk; an element that cannot be read ends the walk
  // with what was read so far.
  function text(v) { return v === undefined || v === null ? '' : String(v); }
  function attr(el, name) {
    var v = el[name];
    if (typeof v === 'string') return v;
    var a = el.getAttribute ? el.getAttribute(name) : null;
    return a === null ? '' : a;
  }
  function indexIn(collection, el) { return Array.prototype.indexOf.call(collection, el); }
  function bodyReadable(doc) {
    if (!doc.body) return false;
    var h = doc.body.innerHTML;
    return !!h && h !== '0';
  }
  // kinds: L(ink) I(nput) S(elect) F(orm) R (iframe) M (frame)
  function inspectWalk(doc, collection, withFrames, fieldsOnly) {
    var items = [];
    try {
      for (var i = 0; i < collection.length; ++i) {
        var el = collection[i];
        var tag = text(el.tagName).toUpperCase();
        var docIndex = collection === doc.all ? i : indexIn(doc.all, el);
        var item = null;
        if (tag === 'A' && !fieldsOnly) {
          item = { kind: 'L', name: attr(el, 'name'), text: attr(el, 'href') };
        } else if (tag === 'INPUT') {
          var password = text(el.type).toLowerCase() === 'password';
          var value;
          try { value = password ? '' : text(el.value); } catch (e) { value = text(el.innerHTML); }
          item = { kind: 'I', name: attr(el, 'name'), text: value, password: password };
        } else if (tag === 'SELECT') {
          item = { kind: 'S', name: attr(el, 'name'), text: text(el.innerHTML) };
        } else if (tag === 'FORM' && !fieldsOnly) {
          item = { kind: 'F', name: text(el.getAttribute('name')), text: attr(el, 'action') };
        } else if ((tag === 'IFRAME' || tag === 'FRAME') && withFrames) {
          item = { kind: tag === 'IFRAME' ? 'R' : 'M', name: attr(el, 'name'), text: attr(el, 'src') };
        }
        if (item) {
          item.index = i;
          item.docIndex = docIndex;
          items.push(item);
        }
      }
    } catch (e) { /* the lists keep what was read */ }
    return items;
  }
  function frameByPosition(position) {
    var frames = document.querySelectorAll('iframe, frame');
    var el = frames[position];
    if (!el) return null;
    try { return el.contentDocument || null; } catch (e) { return null; }
  }
  function formIn(doc, form) {
    if (isInteger(form)) return doc.forms[parseInt(form, 10)] || null;
    return doc.forms.namedItem(form) || null;
  }
  var elementLists = {
    // The whole top document, frames included.
    inspectDocument: function () { return inspectWalk(document, document.all, true, false); },
    // A frame's document by its position in the frame list; null when it cannot be read.
    inspectFrame: function (position) {
      var doc = frameByPosition(position);
      return doc ? inspectWalk(doc, doc.all, false, false) : null;
    },
    // The document of the chosen frame (by name, id, else position) or the top document.
    inspectSource: function (frame) {
      var f = frameDocument(frame);
      return f.status ? null : inspectWalk(f.doc, f.doc.all, false, false);
    },
    // The fields of a form of the chosen frame's document; null when there is no such form.
    inspectForm: function (frame, form) {
      var f = frameDocument(frame);
      if (f.status) return { status: f.status };
      var theForm = formIn(f.doc, form);
      if (!theForm) return { status: 'noform' };
      return { status: 'done', items: inspectWalk(f.doc, theForm.elements, false, true) };
    },
    elementDump: function () {
      var out = [];
      var all = document.all;
      for (var i = 0; i < all.length; ++i) {
        var el = all[i];
        var e = { tag: text(el.tagName), index: i, hasName: 'name' in el, id: text(el.id) };
        if (e.hasName) {
          e.name = text(el.name);
          try { e.innerHtml = text(el.innerHTML); e.htmlReadable = true; } catch (x) {
            e.htmlReadable = false;
            try { e.innerText = text(el.innerText); } catch (y) { e.hasName = false; }
          }
        }
        out.push(e);
      }
      return out;
    },
    // The element under a point of the view; null without a readable body. report: all fields.
    elementAt: function (x, y, report) {
      if (!bodyReadable(document)) return null;
      var el = document.elementFromPoint(x, y);
      if (!el) return null;
      if (!report) return text(el.outerHTML);
      return { tag: text(el.tagName), id: text(el.id), innerHtml: text(el.innerHTML),
               innerText: text(el.innerText), index: indexIn(document.all, el),
               outerText: text(el.outerText), outerHtml: text(el.outerHTML) };
    },
    bodySource: function () { return bodyReadable(document) ? document.body.innerHTML : null; }
  };

  var pressSelection = null;
  // The selection state at each press, in order, for the recorder to take one by one.
  var pressStates = [];
  window.addEventListener('mousedown', function () {
    var sel = window.getSelection();
    pressSelection = sel && sel.type === 'Range' ? 'Text' : 'None';
    pressStates.push(pressSelection);
    if (pressStates.length > 256) pressStates.shift();
  }, true);

  // The kind of field each key went to, in order, for the recorder: a key meant for a password
  // field is never written out, whether the user clicked there or the page moved the focus.
  var keyStates = [];
  var fieldIds = new WeakMap();
  var nextField = 1;
  var documentToken = Math.random().toString(36).slice(2);
  function isPasswordField(el) {
    return !!(el && el.tagName === 'INPUT' && String(el.type).toLowerCase() === 'password');
  }
  function fieldState(el) {
    var n = el ? fieldIds.get(el) : 0;
    if (el && !n) { n = nextField++; fieldIds.set(el, n); }
    // A frame of another site cannot be looked into: what is typed there counts as a password.
    var closed = !!(el && (el.tagName === 'IFRAME' || el.tagName === 'FRAME'));
    return { password: isPasswordField(el) || closed, field: documentToken + ':' + (n || 0) };
  }
  // Kelvoro's probe key (F13) tells that the page takes input; the page itself never sees it.
  var inputProbes = 0;
  function isProbe(ev) { return ev.key === 'F13' || ev.keyCode === 124; }
  window.addEventListener('keydown', function (ev) {
    if (isProbe(ev)) {
      ++inputProbes;
      ev.stopImmediatePropagation();
      ev.preventDefault();
      return;
    }
    if (!ev.isTrusted) return; // the page's own key events are no keys of the user
    keyStates.push(fieldState(deepActiveElement()));
    if (keyStates.length > 256) keyStates.shift();
  }, true);
  window.addEventListener('keyup', function (ev) {
    if (!isProbe(ev)) return;
    ev.stopImmediatePropagation();
    ev.preventDefault();
  }, true);

  var api = {
    hasBody: function () { return !!document.body; },
    bodyHtml: function () { return document.body ? document.body.innerHTML : null; },
    controlSetzen: controlSetzen,
    sucheIndex: sucheIndex,
    scrollBy: function (x, y) { window.scrollBy(x, y); return true; },
    scrollPosition: function () { return [window.scrollX, window.scrollY]; },
    // The recorder: "Text" when the page held a text selection at the latest press (the press
    // itself may already have removed it) or holds one now; it is cleared when asked.
    selectionType: function (clear) {
      var sel = window.getSelection();
      var now = sel && sel.type === 'Range' ? 'Text' : (sel ? sel.type : 'None');
      var type = pressSelection !== null ? pressSelection : now;
      pressSelection = null;
      if (clear && now === 'Text') sel.removeAllRanges();
      return type;
    },
    // The recorder: the state at the oldest press not taken yet, "pending" when the page has
    // not seen that press yet; a selection it had is cleared when asked.
    pressSelection: function (clear) {
      if (!pressStates.length) return 'pending';
      var type = pressStates.shift();
      var sel = window.getSelection();
      if (clear && type === 'Text' && sel) sel.removeAllRanges();
      pressSelection = null;
      return type;
    },
    focusedIsPassword: function () { return isPasswordField(deepActiveElement()); },
    // The recorder: the field of the oldest key not taken yet, "pending" when the page has not
    // seen that key yet; focusedField: the field that has the focus now.
    keyField: function () { return keyStates.length ? keyStates.shift() : 'pending'; },
    focusedField: function () { return fieldState(deepActiveElement()); },
    // The probes seen so far; inFrame: the focus is in a frame, whose keys this document
    // never sees.
    inputProbes: function () {
      var a = document.activeElement;
      return { count: inputProbes, inFrame: !!(a && (a.tagName === 'IFRAME' || a.tagName === 'FRAME')) };
    },
    resetPresses: function () {
      pressStates = []; pressSelection = null; keyStates = [];
      return true;
    },
    // Logs token once two frames have begun from now: the document has rendered and takes
    // input then. False when the page is hidden and renders nothing.
    whenRendered: function (token) {
      if (document.visibilityState !== 'visible') return false;
      requestAnimationFrame(function () {
        requestAnimationFrame(function () { console.debug(token); });
      });
      return true;
    },
    focusedEditable: function () {
      var el = deepActiveElement();
      return el ? (el.name || el.id || el.tagName) : '';
    }
  };

  Object.keys(elementLists).forEach(function (k) { api[k] = elementLists[k]; });

  window.__kelvoro = {
    run: function (name, args) {
      try {
        if (!Object.prototype.hasOwnProperty.call(api, name)) throw new Error('unknown call ' + name);
        return { ok: true, value: api[name].apply(null, args) };
      } catch (e) {
        return { ok: false, error: String(e) };
      }
    }
  };
})();
