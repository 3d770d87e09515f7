// Steps that must run one after another for one key, while the steps of other keys
// run alongside: the saves of one file land in the order they were asked for, and a
// save that takes long holds up no other file's.
export function queuePerKey() {
  const tails = new Map();
  // Runs STEP once every earlier step of KEY has settled; gives STEP's outcome.
  return (key, step) => {
    const run = (tails.get(key) || Promise.resolve()).then(step);
    const tail = run.catch(() => {});
    tails.set(key, tail);
    tail.then(() => {
      if (tails.get(key) === tail) tails.delete(key);
    });
    return run;
  };
}
