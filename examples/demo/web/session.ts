// [unit->REQ-SESSION-001]
const IDLE_MINUTES = 30;

// [impl->REQ-SESSION-001]
export function isExpired(lastSeen: Date, now: Date): boolean {
  return now.getTime() - lastSeen.getTime() > IDLE_MINUTES * 60_000;
}
