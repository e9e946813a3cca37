// The web backend's own script, run inside the game's module before anything else (linked
// with --pre-js): the fonts, the player's folder in the browser's storage and the sound
// player. The game starts only once the fonts are registered and the folder is read back.
//
// The page sets, before it loads the game:
//   Module.ddzFontFiles      resource name -> URL of the web font made from it
//   Module.ddzShowNotice     shows a line to the player (a console line if it does not)

Module.ddzShowNotice = Module.ddzShowNotice || function(text) { console.warn(text); };
// A string for the program, in memory it frees.
Module.ddzNewString = function(text) {
  var size = lengthBytesUTF8(text) + 1;
  var ptr = _malloc(size);
  if (ptr) stringToUTF8(text, ptr, size);
  return ptr;
};
Module.preRun = Module.preRun ? [].concat(Module.preRun) : [];

// --- Fonts -----------------------------------------------------------------------------------
// Each font file is fetched as soon as the script runs, alongside the program, and registered
// as a web font; texts name fonts by resource name (Module.ddzFonts: name -> family).
Module.ddzFonts = {};
(function() {
  var files = Module.ddzFontFiles || {};
  var loads = Object.keys(files).map(function(name, i) {
    var family = 'ddz-font-' + i;
    return fetch(files[name])
      .then(function(r) {
        if (!r.ok) throw new Error('HTTP ' + r.status);
        return r.arrayBuffer();
      })
      .then(function(bytes) {
        var face = new FontFace(family, bytes);
        return face.load();
      })
      .then(function(face) {
        document.fonts.add(face);
        Module.ddzFonts[name] = family;
      })
      .catch(function(e) { console.error('font ' + name + ' could not be loaded: ' + e); });
  });
  var all = Promise.all(loads);
  Module.preRun.push(function() {
    addRunDependency('ddz-fonts');
    all.then(function() { removeRunDependency('ddz-fonts'); });
  });
})();

// --- The player's folder ---------------------------------------------------------------------
// /profile lives in IndexedDB. It is read back before the game starts; afterwards sync() copies
// it to IndexedDB whenever a file in it changed (the store's file after a commit). A refused
// or failing storage is said once per spell on the page, and tried again at the next change.
Module.ddzStorage = (function() {
  var folder = '/profile';
  var s = {available: false, refusal: '', syncing: false, pending: false, failing: false, retryAt: 0,
           signature: '', syncs: 0, failures: 0};
  var describe = function(err) {
    if (!err) return 'unknown error';
    if (err.name) return err.name + (err.message ? ': ' + err.message : '');
    return String(err.message || err);
  };
  // What the folder holds now: every file's name, size and time of change.
  var signature = function() {
    var parts = [];
    try {
      FS.readdir(folder).forEach(function(name) {
        if (name == '.' || name == '..') return;
        var st = FS.stat(folder + '/' + name);
        parts.push(name + ':' + st.size + ':' + st.mtime.getTime());
      });
    } catch (e) {}
    return parts.join('|');
  };
  s.sync = function(force) {
    if (!s.available) return;
    var now = Date.now();
    var sig = signature();
    if (!force && sig == s.signature && !(s.failing && now >= s.retryAt)) return;
    if (s.failing && !force && now < s.retryAt) return;
    if (s.syncing) {
      s.pending = true;
      return;
    }
    s.syncing = true;
    try {
      FS.syncfs(false, function(err) { s.done(err, sig); });
    } catch (e) {
      s.done(e, sig);
    }
  };
  // True when every change is in the browser's storage.
  s.idle = function() { return s.available && !s.syncing && !s.pending && !s.failing && signature() == s.signature; };
  s.done = function(err, sig) {
    s.syncing = false;
    if (err) {
      s.failures++;
      s.retryAt = Date.now() + 5000;
      if (!s.failing) {
        Module.ddzShowNotice('Your progress could not be saved in this browser (' + describe(err) +
                             '). It is kept while the page stays open; the game keeps trying.');
      }
      s.failing = true;
    } else {
      s.syncs++;
      s.signature = sig;
      if (s.failing) Module.ddzShowNotice('Your progress is saved again.');
      s.failing = false;
    }
    if (s.pending) {
      s.pending = false;
      s.sync();
    }
  };
  Module.preRun.push(function() {
    try {
      FS.mkdir(folder);
      FS.mount(IDBFS, {}, folder);
    } catch (e) {
      s.refusal = describe(e);
      return;
    }
    addRunDependency('ddz-profile');
    var finished = false;
    var finish = function(err) {
      if (finished) return;
      finished = true;
      if (err) s.refusal = describe(err);
      else {
        s.available = true;
        s.signature = signature();
      }
      removeRunDependency('ddz-profile');
    };
    // Some private windows never answer: the game starts without the storage then.
    setTimeout(function() { finish(new Error('the browser did not open its storage in time')); }, 4000);
    var readBack = function() {
      try {
        if (typeof indexedDB == 'undefined' || !indexedDB) throw new Error('no IndexedDB');
        FS.syncfs(true, finish);
      } catch (e) {
        finish(e);
      }
    };
    // One tab at a time keeps the profile, as one program at a time opens it on the desktop:
    // a second tab would write over the first one's progress. The tab holds the lock while it
    // lives.
    if (navigator.locks && navigator.locks.request) {
      navigator.locks.request('ddz-profile', {ifAvailable: true}, function(lock) {
        if (!lock) {
          finish(new Error('the game is open in another tab of this browser'));
          return;
        }
        readBack();
        return new Promise(function() {});
      }).catch(function(e) { finish(e); });
    } else {
      readBack();
    }
  });
  // The last changes go out when the player leaves or hides the page.
  var leave = function() { s.sync(true); };
  window.addEventListener('pagehide', leave);
  document.addEventListener('visibilitychange', function() { if (document.hidden) leave(); });
  return s;
})();

// --- Sound -----------------------------------------------------------------------------------
// One music track and effects over it, each file decoded once. Until the player's first touch
// or key the browser keeps the audio suspended: the music waits and then starts, effects asked
// for meanwhile are dropped. WebSound.cpp calls these with resolved paths.
Module.ddzAudio = (function() {
  var Context = window.AudioContext || window.webkitAudioContext;
  var a = {stats: {musicStarts: 0, effectsStarted: 0, effectsDropped: 0, decodeErrors: 0}};
  var ctx = null;
  try {
    if (Context) ctx = new Context();
  } catch (e) {
    console.error('no audio: ' + e);
  }
  a.available = function() { return !!ctx; };
  a.state = function() { return ctx ? ctx.state : 'none'; };
  if (!ctx) {
    a.unlock = a.playMusic = a.musicState = a.setVolumes = a.playEffect = a.effects = function() {};
    return a;
  }
  var musicGain = ctx.createGain(), effectsGain = ctx.createGain();
  musicGain.connect(ctx.destination);
  effectsGain.connect(ctx.destination);
  var buffers = {};  // path -> promise of an AudioBuffer (null when it cannot be decoded)
  var load = function(path) {
    if (!buffers[path]) {
      buffers[path] = new Promise(function(resolve) {
        var bytes;
        try {
          bytes = FS.readFile(path);
        } catch (e) {
          console.error('sound ' + path + ' cannot be read: ' + e);
          a.stats.decodeErrors++;
          resolve(null);
          return;
        }
        ctx.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength),
                            function(buffer) { resolve(buffer); },
                            function(e) {
                              console.error('sound ' + path + ' cannot be decoded: ' + e);
                              a.stats.decodeErrors++;
                              resolve(null);
                            });
      });
    }
    return buffers[path];
  };
  var running = function() { return ctx.state == 'running'; };

  var music = {path: '', loop: true, state: 'stopped', source: null, buffer: null, startedAt: 0, offset: 0};
  var stopMusicSource = function() {
    if (music.source) {
      music.source.onended = null;
      try { music.source.stop(); } catch (e) {}
      music.source.disconnect();
      music.source = null;
    }
  };
  var startMusic = function() {
    if (music.state != 'playing' || music.source || !music.buffer || !running()) return;
    var src = ctx.createBufferSource();
    src.buffer = music.buffer;
    src.loop = music.loop;
    src.connect(musicGain);
    var offset = music.buffer.duration > 0 ? music.offset % music.buffer.duration : 0;
    src.start(0, offset);
    music.startedAt = ctx.currentTime - offset;
    music.source = src;
    src.onended = function() {
      if (music.source == src && !music.loop) {
        music.source = null;
        music.state = 'stopped';
      }
    };
    a.stats.musicStarts++;
  };
  a.playMusic = function(path, loop, volume) {
    stopMusicSource();
    music = {path: path, loop: loop, state: 'playing', source: null, buffer: null, startedAt: 0, offset: 0};
    musicGain.gain.value = volume;
    var wanted = music;
    load(path).then(function(buffer) {
      if (music !== wanted || !buffer) return;
      music.buffer = buffer;
      startMusic();
    });
  };
  a.musicState = function(state) {
    if (state == 0 && music.state == 'playing') {  // pause
      if (music.source) music.offset = ctx.currentTime - music.startedAt;
      stopMusicSource();
      music.state = 'paused';
    } else if (state == 1 && music.state == 'paused') {  // resume
      music.state = 'playing';
      startMusic();
    } else if (state == 2) {  // stop
      stopMusicSource();
      music.state = 'stopped';
      music.offset = 0;
    }
  };
  a.music = function() { return {path: music.path, state: music.state, sounding: !!music.source}; };
  a.setVolumes = function(m, e) {
    musicGain.gain.value = m;
    effectsGain.gain.value = e;
  };

  var effects = {};  // id -> {source, path, loop}
  var effectsPaused = false;
  var startEffect = function(id, path, loop, buffer) {
    var src = ctx.createBufferSource();
    src.buffer = buffer;
    src.loop = loop;
    src.connect(effectsGain);
    src.start();
    effects[id] = {source: src, path: path, loop: loop};
    src.onended = function() {
      if (effects[id] && effects[id].source == src) delete effects[id];
    };
    a.stats.effectsStarted++;
  };
  a.playEffect = function(path, loop, id) {
    if (!running() || effectsPaused) {
      a.stats.effectsDropped++;
      return;
    }
    var asked = ctx.currentTime;
    effects[id] = {source: null, path: path, loop: loop};
    load(path).then(function(buffer) {
      var e = effects[id];
      if (!buffer || !e || e.source) return;
      // A short sound decoded too late to go with what it belongs to is not heard at all.
      if (!loop && ctx.currentTime - asked > 0.5) {
        delete effects[id];
        a.stats.effectsDropped++;
        return;
      }
      startEffect(id, path, loop, buffer);
    });
  };
  var stop = function(id) {
    var e = effects[id];
    if (!e) return;
    delete effects[id];
    if (e.source) {
      e.source.onended = null;
      try { e.source.stop(); } catch (err) {}
      e.source.disconnect();
    }
  };
  var pausedLoops = [];
  a.effects = function(op, id) {
    if (op == 0) {
      stop(id);
    } else if (op == 1) {  // pause: short sounds end, loops come back on resume
      effectsPaused = true;
      Object.keys(effects).forEach(function(k) {
        var e = effects[k];
        if (e.loop) pausedLoops.push({id: k, path: e.path});
        stop(k);
      });
    } else if (op == 2) {  // resume
      effectsPaused = false;
      var loops = pausedLoops;
      pausedLoops = [];
      loops.forEach(function(l) {
        load(l.path).then(function(buffer) { if (buffer && !effectsPaused) startEffect(l.id, l.path, true, buffer); });
      });
    } else if (op == 3) {  // stop all
      pausedLoops = [];
      Object.keys(effects).forEach(stop);
    }
  };

  // The page calls this on the player's first touch or key (and on every later one: cheap).
  a.unlock = function() {
    if (ctx.state == 'suspended') ctx.resume().then(startMusic, function() {});
  };
  ctx.onstatechange = function() { if (running()) startMusic(); };
  return a;
})();
