// In-page dialogs: pages are granted no dialog command.
import { $ } from "./elements.js";

// While a dialog is open, the answer that closes it; the window's keys wait meanwhile.
export let dialogOpen = null;

function showDialog(text, withNo) {
  return new Promise((resolve) => {
    const box = $("dialog");
    const yes = $("dialog-yes");
    const no = $("dialog-no");
    const previous = document.activeElement;
    $("dialog-text").textContent = text;
    no.hidden = !withNo;
    const finish = (answer) => {
      box.classList.remove("open");
      yes.onclick = no.onclick = box.onkeydown = null;
      dialogOpen = null;
      if (previous && previous.focus) previous.focus();
      resolve(answer);
    };
    yes.onclick = () => finish(true);
    no.onclick = () => finish(false);
    box.onkeydown = (event) => {
      if (event.key === "Escape") {
        event.preventDefault();
        event.stopPropagation();
        finish(false);
      }
    };
    dialogOpen = finish;
    box.classList.add("open");
    (withNo ? no : yes).focus();
  });
}

// A question waits for the one before it, so two never share the dialog.
let dialogQueue = Promise.resolve();
function enqueueDialog(text, withNo) {
  const next = dialogQueue.then(() => showDialog(text, withNo));
  dialogQueue = next.catch(() => {});
  return next;
}
export const ask = (question) => enqueueDialog(question, true);
export const message = (text) => enqueueDialog(text, false).then(() => {});
