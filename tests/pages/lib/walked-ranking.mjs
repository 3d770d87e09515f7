// The file finder's ranking as written out step by step: every path walked character
// by character, every hit kept, one stable sort, the best 60. The page's ranking is
// checked against it, and the finder benchmark knows from it the list a query ends in.
export function walkedRanking(query, paths) {
  const q = [...query.toLowerCase().replace(/\s+/g, "")];
  if (!q.length) return paths.slice(0, 200);
  const scored = [];
  paths.forEach((path, order) => {
    const lower = path.toLowerCase();
    let at = 0;
    let score = 0;
    let run = 0;
    for (const ch of lower) {
      if (at >= q.length) break;
      if (ch === q[at]) {
        at += 1;
        run += 1;
        score += 2 * run;
      } else {
        run = 0;
      }
    }
    if (at < q.length) return;
    if (lower.slice(lower.lastIndexOf("/") + 1).includes(q.join(""))) score += 120;
    scored.push({ path, order, score: score - [...path].length / 8 });
  });
  scored.sort((a, b) => b.score - a.score || a.order - b.order);
  return scored.slice(0, 60).map((entry) => entry.path);
}
