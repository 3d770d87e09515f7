// Small helpers for the page's elements.

export const $ = (id) => document.getElementById(id);

export function icon(name) {
  const holder = document.createElement("template");
  holder.innerHTML = TS_ICONS.html(name);
  return holder.content.firstElementChild;
}

// Enter and Space act as a click; the press stops here so an enclosing keyable
// element (the tab around its close control) does not act on it as well.
export function keyable(element, role = "button") {
  element.tabIndex = 0;
  element.setAttribute("role", role);
  element.addEventListener("keydown", (event) => {
    if (event.key !== "Enter" && event.key !== " ") return;
    event.preventDefault();
    event.stopPropagation();
    element.click();
  });
  return element;
}
