// git for the tests' fixture repositories: none of the machine's configuration, a
// fixed identity.
import { execFileSync } from "node:child_process";

// The environment without git's own variables: a suite run from a hook or a
// rebase's exec has GIT_DIR set, and the fixtures would otherwise commit into the
// caller's repository.
export function withoutGitVariables(environment) {
  return Object.fromEntries(Object.entries(environment).filter(([name]) => !name.startsWith("GIT_")));
}

export function git(cwd, ...args) {
  execFileSync("git", args, {
    cwd,
    env: {
      ...withoutGitVariables(process.env),
      GIT_CONFIG_GLOBAL: "/dev/null",
      GIT_CONFIG_NOSYSTEM: "1",
      GIT_AUTHOR_NAME: "E2E",
      GIT_AUTHOR_EMAIL: "e2e@example.invalid",
      GIT_COMMITTER_NAME: "E2E",
      GIT_COMMITTER_EMAIL: "e2e@example.invalid",
    },
  });
}
