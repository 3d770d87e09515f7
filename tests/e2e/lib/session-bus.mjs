// A private session bus. Its configuration lists only the tests' own service folder,
// so nothing of the machine's desktop (accessibility bus, portals, file managers) can
// be started on it; the fakes the test wants are started by the harness itself.
import fs from "node:fs";
import path from "node:path";
import { readLine, startProcess } from "./processes.mjs";

function busConfig(socketDir, servicesDir) {
  return `<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=${socketDir}</listen>
  <auth>EXTERNAL</auth>
  <servicedir>${servicesDir}</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
`;
}

export async function startSessionBus({ root, logDir }) {
  const socketDir = path.join(root, "bus");
  const servicesDir = path.join(root, "bus-services");
  fs.mkdirSync(socketDir, { recursive: true });
  fs.mkdirSync(servicesDir, { recursive: true });
  const configFile = path.join(root, "session-bus.conf");
  fs.writeFileSync(configFile, busConfig(socketDir, servicesDir));
  const log = fs.openSync(path.join(logDir, "dbus-daemon.log"), "a");
  const child = startProcess("dbus-daemon", "dbus-daemon",
    ["--nofork", "--nopidfile", `--config-file=${configFile}`, "--print-address=1"],
    { stdio: ["ignore", "pipe", log] });
  fs.closeSync(log);
  try {
    const address = await readLine(child.stdout, 10_000, "dbus-daemon to print its address");
    child.stdout.resume();
    return { address, servicesDir, stop: () => child.stop() };
  } catch (error) {
    await child.stop();
    throw error;
  }
}
