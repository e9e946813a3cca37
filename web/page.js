// The page around the game: what it loads, what it shows while loading, the player's notices,
// the wait for a phone to be turned sideways, and the offline cache.
'use strict';
(function() {
  var $ = function(id) { return document.getElementById(id); };
  var noticeTimer = 0;
  var show = function(text, seconds) {
    var n = $('notice');
    n.textContent = text;
    n.style.display = 'block';
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(function() { n.style.display = 'none'; }, (seconds || 10) * 1000);
  };
  // Downloads report "... (done/total)"; the bar follows.
  var setStatus = function(text) {
    var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
    if (m && +m[2] > 0) $('bar').firstChild.style.width = Math.round(100 * m[1] / m[2]) + '%';
  };
  var upright = window.matchMedia('(orientation: portrait) and (pointer: coarse)');

  window.Module = {
    canvas: $('canvas'),
    print: function(text) { console.log(text); },
    printErr: function(text) { console.warn(text); },
    setStatus: setStatus,
    // Texts name the game's font by its resource name; the browser gets it as a web font.
    ddzFontFiles: {'font/wqy-microhei.ttc': 'fonts/wqy-microhei.woff2'},
    ddzShowNotice: function(text) { show(text, 12); },
    onFirstFrame: function() { $('loading').style.display = 'none'; },
    onAbort: function(what) { show('The game stopped: ' + what, 3600); },
    preRun: [function() {
      // The game lays itself out for the screen's shape when it starts: a phone held upright
      // starts it only once turned.
      if (!upright.matches) return;
      Module.addRunDependency('ddz-landscape');
      var turned = function() {
        if (upright.matches) return;
        upright.removeEventListener('change', turned);
        Module.removeRunDependency('ddz-landscape');
      };
      upright.addEventListener('change', turned);
    }],
  };

  if ('serviceWorker' in navigator && location.protocol != 'file:') {
    window.addEventListener('load', function() {
      navigator.serviceWorker.register('sw.js').catch(function(e) { console.warn('no offline copy: ' + e); });
    });
  }
})();
