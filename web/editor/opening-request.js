// A classic script, not a module: the build puts it in the page's head, where it runs
// as soon as it is read, while the modules are still loading.
//
// The request that opened the window, and for a path its questions, are asked before
// anything else loads, so that their answers are there when the editor component is.
// The page listens before it asks: requests that came while it was starting follow
// its own answer as events, and wait here until the page hands them on.
const editorStart = (() => {
  const { invoke } = window.__TESSVANE__.core;
  const { listen } = window.__TESSVANE__.event;

  // A command's outcome kept for later: {value} or {error}; never rejects.
  const settled = (promise) => promise.then((value) => ({ value }), (error) => ({ error }));

  // The three questions about a path do not depend on each other's answers, so they
  // are asked at once; the file's text is used only when the path turns out to be a
  // file that opens in a tab whose buffer is not there yet.
  function askAboutPath(path) {
    return {
      read: { abs: path, answer: settled(invoke("read_file", { path })) },
      dirAsked: invoke("is_dir", { path }),
      infoAsked: invoke("repo_info", { path }).catch(() => null),
    };
  }

  const waiting = [];
  let handle = (request) => waiting.push(request);
  const opening = listen("editor-open", (event) => handle(event.payload))
    .catch((error) => console.error("editor-open subscription failed:", error))
    .then(() => invoke("editor_take_request"))
    .then((request) => ({ request, asked: request && request.path ? askAboutPath(request.path) : null }));
  return {
    settled,
    askAboutPath,
    opening,
    // From now on requests go to HANDLER, the ones that waited first.
    handOn(handler) {
      handle = handler;
      for (const request of waiting.splice(0)) handler(request);
    },
  };
})();
