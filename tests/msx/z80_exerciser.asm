; A Z80 exerciser: each test runs one instruction from many pseudo-random
; states and folds what it leaves into a CRC-32: A and F, every register
; pair, SP, WZ's bits 13 and 11 (through BIT 0,(HL) straight after, which
; shows them as F's bits 5 and 3), which way a branch went, and the scratch
; memory the pointers point into.
;
; It is an MSX cartridge (16 KB at 4000h, RAM from C000h up) so that an MSX
; emulator can run it as well. With interrupts off it ends at FINISHED; the
; CRCs stand at RESULTS, four bytes a test, low byte first, in the order of
; TESTS, and their count at TEST_COUNT. Port reads are taken as FFh (nothing
; at the ports the tests use); ports written are below 40h.

ITERATIONS  equ 32

CRC_TABLE   equ 0C000h      ; 256 entries of 4 bytes
VARIABLES   equ 0CC00h
crc         equ VARIABLES + 0   ; 4 bytes
seed        equ VARIABLES + 4
saved_sp    equ VARIABLES + 6
sp_after    equ VARIABLES + 8
marker      equ VARIABLES + 10
kind        equ VARIABLES + 11
test_ptr    equ VARIABLES + 12
test_index  equ VARIABLES + 14
state       equ VARIABLES + 16  ; AF BC DE HL IX IY, as the POPs take them
captured    equ VARIABLES + 32  ; BC DE HL IX IY, as the PUSHes leave them
captured_end equ captured + 10
SLOT        equ 0CD00h      ; the instruction under test, then its way back
TAKEN       equ SLOT + 16   ; where a branch that is taken lands
SCRATCH     equ 0D000h      ; 256 bytes that the pointers point into
TEST_SP     equ 0D0F0h      ; the stack the instruction under test sees
TEST_COUNT  equ 0DFF0h
DONE        equ 0DFFFh      ; 55h once every test ran
RESULTS     equ 0E000h

; What a test's kind byte asks for.
MASK_BITS_5_3   equ 1       ; F's bits 5 and 3 left out (SCF, CCF)
NO_WZ_PROBE     equ 2       ; BIT 0,B in place of BIT 0,(HL) after it
SHORT_COUNT     equ 4       ; BC (or B, with PORT_IN_C) from 1 to 8
BRANCH          equ 8       ; a jump, call or return to TAKEN or past itself
FULL_PAIRS      equ 16      ; pairs over their whole range, not pointers
PORT_IN_C       equ 32      ; C below 40h: a port where nothing answers
HL_TAKEN        equ 64      ; HL holds TAKEN
NOT_LIKE_Z80EX  equ 128     ; a point where z80ex departs from the chip

        org 4000h
        db "AB"
        dw start
        dw 0, 0, 0, 0, 0, 0
FINISHED:
        jr FINISHED
        dw tests            ; 4012h: where the test table starts
        dw TEST_SP - 8      ; 4014h: what LD SP,(4014h) loads

start:
        di
        ld sp,0F000h
        im 1
        ld a,3Ch
        ld i,a
        ; The alternate set, which EXX and EX AF,AF' bring in.
        exx
        ld bc,1357h
        ld de,2468h
        ld hl,9ABCh
        exx
        ex af,af'
        ld hl,0FEDCh
        push hl
        pop af
        ex af,af'
        call make_crc_table
        ld hl,tests
        ld (test_ptr),hl
        ld hl,0
        ld (test_index),hl

next_test:
        ld hl,(test_ptr)
        ld a,(hl)
        or a
        jp z,all_done
        ; The seed: never 0.
        ld hl,(test_index)
        add hl,hl
        add hl,hl
        add hl,hl
        ld de,1235h
        add hl,de
        ld (seed),hl
        ld hl,0FFFFh
        ld (crc),hl
        ld (crc + 2),hl
        ; Scratch memory from the generator.
        ld hl,SCRATCH
fill:   call random
        ld (hl),a
        inc l
        jr nz,fill
        call build_slot
        ld b,ITERATIONS
iteration:
        push bc
        call make_state
        call run_slot
        call fold_capture
        pop bc
        djnz iteration
        ; The scratch memory as the test left it.
        ld hl,SCRATCH
fold_scratch:
        ld a,(hl)
        call fold
        inc l
        jr nz,fold_scratch
        ; RESULTS + 4 * index := NOT crc
        ld hl,(test_index)
        add hl,hl
        add hl,hl
        ld de,RESULTS
        add hl,de
        ld de,crc
        ld b,4
store:  ld a,(de)
        cpl
        ld (hl),a
        inc de
        inc hl
        djnz store
        ld hl,(test_index)
        inc hl
        ld (test_index),hl
        ld hl,(test_ptr)
        ld de,6
        add hl,de
        ld (test_ptr),hl
        jp next_test

all_done:
        ld hl,(test_index)
        ld (TEST_COUNT),hl
        ld a,55h
        ld (DONE),a
        jp FINISHED

; The slot: the instruction's bytes, the way back past it, and at TAKEN the
; way back for a branch that is taken.
build_slot:
        ld hl,(test_ptr)
        ld c,(hl)           ; length
        inc hl
        ld de,SLOT
        ld b,0
        push hl
        ldir
        pop hl
        ld bc,4
        add hl,bc
        ld a,(hl)
        ld (kind),a
        ld hl,way_back_not_taken
        ld bc,9
        push de
        ldir
        ld hl,way_back_taken
        ld de,TAKEN
        ld bc,9
        ldir
        pop de
        ld a,(kind)
        and NO_WZ_PROBE
        ret z
        ; BIT 0,B: CB 40 for CB 46, in both ways back.
        inc de
        inc de
        ld a,40h
        ld (de),a
        ld (TAKEN + 2),a
        ret

way_back_not_taken:
        push af
        bit 0,(hl)
        push af
        ld a,0
        jp capture
way_back_taken:
        push af
        bit 0,(hl)
        push af
        ld a,1
        jp capture

; The state the instruction starts from.
make_state:
        ld hl,state
        call random
        ld (hl),a           ; F
        inc hl
        call random
        ld (hl),a           ; A
        inc hl
        ld b,5              ; BC DE HL IX IY
pairs:  ld a,(kind)
        and FULL_PAIRS
        jr z,pointer
        call random
        ld (hl),a
        inc hl
        call random
        ld (hl),a
        inc hl
        djnz pairs
        jr adjust
pointer:
        call random
        and 7Fh
        add a,40h
        ld (hl),a
        inc hl
        ld (hl),high SCRATCH
        inc hl
        djnz pointer
adjust: ld a,(kind)
        and SHORT_COUNT
        jr z,port
        call random
        and 7
        inc a
        ld (state + 3),a    ; B
        ld c,a
        ld a,(kind)
        and PORT_IN_C
        jr nz,port
        ld a,c
        ld (state + 2),a    ; C
        xor a
        ld (state + 3),a    ; B 0: BC from 1 to 8
        jr taken_address
port:   ld a,(kind)
        and PORT_IN_C
        jr z,taken_address
        call random
        and 3Fh
        ld (state + 2),a    ; C
taken_address:
        ld a,(kind)
        and HL_TAKEN
        jr z,stack_top
        ld hl,TAKEN
        ld (state + 6),hl
stack_top:
        ; A return finds TAKEN on the stack.
        ld hl,TAKEN
        ld (TEST_SP),hl
        ret

; Runs the slot from the state, R at 0 and SP at TEST_SP; back at capture.
run_slot:
        ld (saved_sp),sp
        xor a
        ld r,a
        ld sp,state
        pop af
        pop bc
        pop de
        pop hl
        pop ix
        pop iy
        ld sp,TEST_SP
        jp SLOT

capture:
        ld (marker),a
        ld (sp_after),sp
        ld sp,captured_end
        push iy
        push ix
        push hl
        push de
        push bc
        ld sp,(saved_sp)
        ret

; Folds the instruction's F and A, the F of BIT 0,(HL) after it, which way it
; went, SP and the pairs.
fold_capture:
        ld a,(kind)
        and MASK_BITS_5_3
        ld c,0FFh
        jr z,no_mask
        ld c,0D7h
no_mask:
        ld hl,(sp_after)
        ld a,(hl)           ; F after BIT 0,(HL): WZ's bits alone, not what
        and 28h             ; (HL) holds, also where the scratch memory keeps it
        ld (hl),a
        ld e,a
        inc hl
        inc hl
        ld a,(hl)           ; the instruction's F
        and c
        ld (hl),a           ; masked also where the scratch memory keeps it
        call fold
        inc hl
        ld a,(hl)           ; the instruction's A
        call fold
        ld a,e
        call fold
        ld a,(marker)
        call fold
        ld a,(sp_after)
        call fold
        ld a,(sp_after + 1)
        call fold
        ld hl,captured
        ld b,10
fold_pairs:
        ld a,(hl)
        call fold
        inc hl
        djnz fold_pairs
        ret

; crc := (crc >> 8) XOR table[(crc XOR A) AND FFh]; keeps BC, DE and HL.
fold:   push hl
        push de
        ld hl,crc
        xor (hl)
        ld l,a
        ld h,0
        add hl,hl
        add hl,hl
        ld de,CRC_TABLE
        add hl,de
        ld a,(crc + 1)
        xor (hl)
        ld (crc),a
        inc hl
        ld a,(crc + 2)
        xor (hl)
        ld (crc + 1),a
        inc hl
        ld a,(crc + 3)
        xor (hl)
        ld (crc + 2),a
        inc hl
        ld a,(hl)
        ld (crc + 3),a
        pop de
        pop hl
        ret

; The reflected CRC-32 table (polynomial EDB88320h).
make_crc_table:
        ld ix,CRC_TABLE
        ld c,0
table_entry:
        ld l,c
        ld h,0
        ld de,0
        ld b,8
table_bit:
        srl d
        rr e
        rr h
        rr l
        jr nc,table_next
        ld a,d
        xor 0EDh
        ld d,a
        ld a,e
        xor 0B8h
        ld e,a
        ld a,h
        xor 83h
        ld h,a
        ld a,l
        xor 20h
        ld l,a
table_next:
        djnz table_bit
        ld (ix + 0),l
        ld (ix + 1),h
        ld (ix + 2),e
        ld (ix + 3),d
        ld de,4
        add ix,de
        inc c
        jr nz,table_entry
        ret

; A 16-bit xorshift (7, 9, 8); A := its new high byte. Keeps BC, DE and HL.
random: push hl
        ld hl,(seed)
        ld a,h
        rra
        ld a,l
        rra
        xor h
        ld h,a
        ld a,l
        rra
        ld a,h
        rra
        xor l
        ld l,a
        xor h
        ld h,a
        ld (seed),hl
        pop hl
        ret

; The tests: length, four bytes, kind.
tests:
        db 1,080h,000h,000h,000h,16   ; add a,b
        db 1,081h,000h,000h,000h,16   ; add a,c
        db 1,082h,000h,000h,000h,16   ; add a,d
        db 1,083h,000h,000h,000h,16   ; add a,e
        db 1,084h,000h,000h,000h,16   ; add a,h
        db 1,085h,000h,000h,000h,16   ; add a,l
        db 1,086h,000h,000h,000h,0   ; add a,(hl)
        db 1,087h,000h,000h,000h,16   ; add a,a
        db 2,0C6h,05Ah,000h,000h,16   ; add a,5Ah
        db 2,0C6h,0A5h,000h,000h,16   ; add a,A5h
        db 2,0DDh,084h,000h,000h,16   ; add a,ixh
        db 2,0DDh,085h,000h,000h,16   ; add a,ixl
        db 2,0FDh,084h,000h,000h,16   ; add a,iyh
        db 2,0FDh,085h,000h,000h,16   ; add a,iyl
        db 3,0DDh,086h,005h,000h,0   ; add a,(ix+5)
        db 3,0FDh,086h,0FDh,000h,0   ; add a,(iy-3)
        db 1,088h,000h,000h,000h,16   ; adc a,b
        db 1,089h,000h,000h,000h,16   ; adc a,c
        db 1,08Ah,000h,000h,000h,16   ; adc a,d
        db 1,08Bh,000h,000h,000h,16   ; adc a,e
        db 1,08Ch,000h,000h,000h,16   ; adc a,h
        db 1,08Dh,000h,000h,000h,16   ; adc a,l
        db 1,08Eh,000h,000h,000h,0   ; adc a,(hl)
        db 1,08Fh,000h,000h,000h,16   ; adc a,a
        db 2,0CEh,05Ah,000h,000h,16   ; adc a,5Ah
        db 2,0CEh,0A5h,000h,000h,16   ; adc a,A5h
        db 2,0DDh,08Ch,000h,000h,16   ; adc a,ixh
        db 2,0DDh,08Dh,000h,000h,16   ; adc a,ixl
        db 2,0FDh,08Ch,000h,000h,16   ; adc a,iyh
        db 2,0FDh,08Dh,000h,000h,16   ; adc a,iyl
        db 3,0DDh,08Eh,005h,000h,0   ; adc a,(ix+5)
        db 3,0FDh,08Eh,0FDh,000h,0   ; adc a,(iy-3)
        db 1,090h,000h,000h,000h,16   ; sub b
        db 1,091h,000h,000h,000h,16   ; sub c
        db 1,092h,000h,000h,000h,16   ; sub d
        db 1,093h,000h,000h,000h,16   ; sub e
        db 1,094h,000h,000h,000h,16   ; sub h
        db 1,095h,000h,000h,000h,16   ; sub l
        db 1,096h,000h,000h,000h,0   ; sub (hl)
        db 1,097h,000h,000h,000h,16   ; sub a
        db 2,0D6h,05Ah,000h,000h,16   ; sub 5Ah
        db 2,0D6h,0A5h,000h,000h,16   ; sub A5h
        db 2,0DDh,094h,000h,000h,16   ; sub ixh
        db 2,0DDh,095h,000h,000h,16   ; sub ixl
        db 2,0FDh,094h,000h,000h,16   ; sub iyh
        db 2,0FDh,095h,000h,000h,16   ; sub iyl
        db 3,0DDh,096h,005h,000h,0   ; sub (ix+5)
        db 3,0FDh,096h,0FDh,000h,0   ; sub (iy-3)
        db 1,098h,000h,000h,000h,16   ; sbc a,b
        db 1,099h,000h,000h,000h,16   ; sbc a,c
        db 1,09Ah,000h,000h,000h,16   ; sbc a,d
        db 1,09Bh,000h,000h,000h,16   ; sbc a,e
        db 1,09Ch,000h,000h,000h,16   ; sbc a,h
        db 1,09Dh,000h,000h,000h,16   ; sbc a,l
        db 1,09Eh,000h,000h,000h,0   ; sbc a,(hl)
        db 1,09Fh,000h,000h,000h,16   ; sbc a,a
        db 2,0DEh,05Ah,000h,000h,16   ; sbc a,5Ah
        db 2,0DEh,0A5h,000h,000h,16   ; sbc a,A5h
        db 2,0DDh,09Ch,000h,000h,16   ; sbc a,ixh
        db 2,0DDh,09Dh,000h,000h,16   ; sbc a,ixl
        db 2,0FDh,09Ch,000h,000h,16   ; sbc a,iyh
        db 2,0FDh,09Dh,000h,000h,16   ; sbc a,iyl
        db 3,0DDh,09Eh,005h,000h,0   ; sbc a,(ix+5)
        db 3,0FDh,09Eh,0FDh,000h,0   ; sbc a,(iy-3)
        db 1,0A0h,000h,000h,000h,16   ; and b
        db 1,0A1h,000h,000h,000h,16   ; and c
        db 1,0A2h,000h,000h,000h,16   ; and d
        db 1,0A3h,000h,000h,000h,16   ; and e
        db 1,0A4h,000h,000h,000h,16   ; and h
        db 1,0A5h,000h,000h,000h,16   ; and l
        db 1,0A6h,000h,000h,000h,0   ; and (hl)
        db 1,0A7h,000h,000h,000h,16   ; and a
        db 2,0E6h,05Ah,000h,000h,16   ; and 5Ah
        db 2,0E6h,0A5h,000h,000h,16   ; and A5h
        db 2,0DDh,0A4h,000h,000h,16   ; and ixh
        db 2,0DDh,0A5h,000h,000h,16   ; and ixl
        db 2,0FDh,0A4h,000h,000h,16   ; and iyh
        db 2,0FDh,0A5h,000h,000h,16   ; and iyl
        db 3,0DDh,0A6h,005h,000h,0   ; and (ix+5)
        db 3,0FDh,0A6h,0FDh,000h,0   ; and (iy-3)
        db 1,0A8h,000h,000h,000h,16   ; xor b
        db 1,0A9h,000h,000h,000h,16   ; xor c
        db 1,0AAh,000h,000h,000h,16   ; xor d
        db 1,0ABh,000h,000h,000h,16   ; xor e
        db 1,0ACh,000h,000h,000h,16   ; xor h
        db 1,0ADh,000h,000h,000h,16   ; xor l
        db 1,0AEh,000h,000h,000h,0   ; xor (hl)
        db 1,0AFh,000h,000h,000h,16   ; xor a
        db 2,0EEh,05Ah,000h,000h,16   ; xor 5Ah
        db 2,0EEh,0A5h,000h,000h,16   ; xor A5h
        db 2,0DDh,0ACh,000h,000h,16   ; xor ixh
        db 2,0DDh,0ADh,000h,000h,16   ; xor ixl
        db 2,0FDh,0ACh,000h,000h,16   ; xor iyh
        db 2,0FDh,0ADh,000h,000h,16   ; xor iyl
        db 3,0DDh,0AEh,005h,000h,0   ; xor (ix+5)
        db 3,0FDh,0AEh,0FDh,000h,0   ; xor (iy-3)
        db 1,0B0h,000h,000h,000h,16   ; or b
        db 1,0B1h,000h,000h,000h,16   ; or c
        db 1,0B2h,000h,000h,000h,16   ; or d
        db 1,0B3h,000h,000h,000h,16   ; or e
        db 1,0B4h,000h,000h,000h,16   ; or h
        db 1,0B5h,000h,000h,000h,16   ; or l
        db 1,0B6h,000h,000h,000h,0   ; or (hl)
        db 1,0B7h,000h,000h,000h,16   ; or a
        db 2,0F6h,05Ah,000h,000h,16   ; or 5Ah
        db 2,0F6h,0A5h,000h,000h,16   ; or A5h
        db 2,0DDh,0B4h,000h,000h,16   ; or ixh
        db 2,0DDh,0B5h,000h,000h,16   ; or ixl
        db 2,0FDh,0B4h,000h,000h,16   ; or iyh
        db 2,0FDh,0B5h,000h,000h,16   ; or iyl
        db 3,0DDh,0B6h,005h,000h,0   ; or (ix+5)
        db 3,0FDh,0B6h,0FDh,000h,0   ; or (iy-3)
        db 1,0B8h,000h,000h,000h,16   ; cp b
        db 1,0B9h,000h,000h,000h,16   ; cp c
        db 1,0BAh,000h,000h,000h,16   ; cp d
        db 1,0BBh,000h,000h,000h,16   ; cp e
        db 1,0BCh,000h,000h,000h,16   ; cp h
        db 1,0BDh,000h,000h,000h,16   ; cp l
        db 1,0BEh,000h,000h,000h,0   ; cp (hl)
        db 1,0BFh,000h,000h,000h,16   ; cp a
        db 2,0FEh,05Ah,000h,000h,16   ; cp 5Ah
        db 2,0FEh,0A5h,000h,000h,16   ; cp A5h
        db 2,0DDh,0BCh,000h,000h,16   ; cp ixh
        db 2,0DDh,0BDh,000h,000h,16   ; cp ixl
        db 2,0FDh,0BCh,000h,000h,16   ; cp iyh
        db 2,0FDh,0BDh,000h,000h,16   ; cp iyl
        db 3,0DDh,0BEh,005h,000h,0   ; cp (ix+5)
        db 3,0FDh,0BEh,0FDh,000h,0   ; cp (iy-3)
        db 1,004h,000h,000h,000h,16   ; inc b
        db 1,005h,000h,000h,000h,16   ; dec b
        db 1,00Ch,000h,000h,000h,16   ; inc c
        db 1,00Dh,000h,000h,000h,16   ; dec c
        db 1,014h,000h,000h,000h,16   ; inc d
        db 1,015h,000h,000h,000h,16   ; dec d
        db 1,01Ch,000h,000h,000h,16   ; inc e
        db 1,01Dh,000h,000h,000h,16   ; dec e
        db 1,024h,000h,000h,000h,16   ; inc h
        db 1,025h,000h,000h,000h,16   ; dec h
        db 1,02Ch,000h,000h,000h,16   ; inc l
        db 1,02Dh,000h,000h,000h,16   ; dec l
        db 1,034h,000h,000h,000h,0   ; inc (hl)
        db 1,035h,000h,000h,000h,0   ; dec (hl)
        db 1,03Ch,000h,000h,000h,16   ; inc a
        db 1,03Dh,000h,000h,000h,16   ; dec a
        db 2,0DDh,024h,000h,000h,16   ; inc ixh
        db 2,0DDh,025h,000h,000h,16   ; dec ixh
        db 2,0DDh,02Ch,000h,000h,16   ; inc ixl
        db 2,0DDh,02Dh,000h,000h,16   ; dec ixl
        db 3,0DDh,034h,005h,000h,0   ; inc (ix+5)
        db 3,0DDh,035h,005h,000h,0   ; dec (ix+5)
        db 2,0FDh,024h,000h,000h,16   ; inc iyh
        db 2,0FDh,025h,000h,000h,16   ; dec iyh
        db 2,0FDh,02Ch,000h,000h,16   ; inc iyl
        db 2,0FDh,02Dh,000h,000h,16   ; dec iyl
        db 3,0FDh,034h,0FDh,000h,0   ; inc (iy-3)
        db 3,0FDh,035h,0FDh,000h,0   ; dec (iy-3)
        db 1,009h,000h,000h,000h,16   ; add hl,bc
        db 2,0EDh,04Ah,000h,000h,16   ; adc hl,bc
        db 2,0EDh,042h,000h,000h,16   ; sbc hl,bc
        db 2,0DDh,009h,000h,000h,16   ; add ix,bc
        db 2,0FDh,009h,000h,000h,16   ; add iy,bc
        db 1,003h,000h,000h,000h,16   ; inc bc
        db 1,00Bh,000h,000h,000h,16   ; dec bc
        db 1,019h,000h,000h,000h,16   ; add hl,de
        db 2,0EDh,05Ah,000h,000h,16   ; adc hl,de
        db 2,0EDh,052h,000h,000h,16   ; sbc hl,de
        db 2,0DDh,019h,000h,000h,16   ; add ix,de
        db 2,0FDh,019h,000h,000h,16   ; add iy,de
        db 1,013h,000h,000h,000h,16   ; inc de
        db 1,01Bh,000h,000h,000h,16   ; dec de
        db 1,029h,000h,000h,000h,16   ; add hl,hl
        db 2,0EDh,06Ah,000h,000h,16   ; adc hl,hl
        db 2,0EDh,062h,000h,000h,16   ; sbc hl,hl
        db 2,0DDh,029h,000h,000h,16   ; add ix,ix
        db 2,0FDh,029h,000h,000h,16   ; add iy,iy
        db 1,023h,000h,000h,000h,16   ; inc hl
        db 1,02Bh,000h,000h,000h,16   ; dec hl
        db 1,039h,000h,000h,000h,16   ; add hl,sp
        db 2,0EDh,07Ah,000h,000h,16   ; adc hl,sp
        db 2,0EDh,072h,000h,000h,16   ; sbc hl,sp
        db 2,0DDh,039h,000h,000h,16   ; add ix,sp
        db 2,0FDh,039h,000h,000h,16   ; add iy,sp
        db 1,033h,000h,000h,000h,16   ; inc sp
        db 1,03Bh,000h,000h,000h,16   ; dec sp
        db 1,007h,000h,000h,000h,16   ; rlca
        db 1,00Fh,000h,000h,000h,16   ; rrca
        db 1,017h,000h,000h,000h,16   ; rla
        db 1,01Fh,000h,000h,000h,16   ; rra
        db 1,027h,000h,000h,000h,16   ; daa
        db 1,02Fh,000h,000h,000h,16   ; cpl
        db 1,037h,000h,000h,000h,17   ; scf (bits 3 and 5 left out: z80ex differs from the chip)
        db 1,03Fh,000h,000h,000h,17   ; ccf (bits 3 and 5 left out: z80ex differs from the chip)
        db 1,037h,000h,000h,000h,144   ; scf, whole F (z80ex differs: bits 5 and 3)
        db 1,03Fh,000h,000h,000h,144   ; ccf, whole F (z80ex differs: bits 5 and 3)
        db 2,0EDh,044h,000h,000h,16   ; neg
        db 2,0EDh,04Ch,000h,000h,16   ; neg (ED 4C)
        db 2,0CBh,000h,000h,000h,16   ; rlc b
        db 2,0CBh,001h,000h,000h,16   ; rlc c
        db 2,0CBh,002h,000h,000h,16   ; rlc d
        db 2,0CBh,003h,000h,000h,16   ; rlc e
        db 2,0CBh,004h,000h,000h,16   ; rlc h
        db 2,0CBh,005h,000h,000h,16   ; rlc l
        db 2,0CBh,006h,000h,000h,0   ; rlc (hl)
        db 2,0CBh,007h,000h,000h,16   ; rlc a
        db 2,0CBh,008h,000h,000h,16   ; rrc b
        db 2,0CBh,009h,000h,000h,16   ; rrc c
        db 2,0CBh,00Ah,000h,000h,16   ; rrc d
        db 2,0CBh,00Bh,000h,000h,16   ; rrc e
        db 2,0CBh,00Ch,000h,000h,16   ; rrc h
        db 2,0CBh,00Dh,000h,000h,16   ; rrc l
        db 2,0CBh,00Eh,000h,000h,0   ; rrc (hl)
        db 2,0CBh,00Fh,000h,000h,16   ; rrc a
        db 2,0CBh,010h,000h,000h,16   ; rl b
        db 2,0CBh,011h,000h,000h,16   ; rl c
        db 2,0CBh,012h,000h,000h,16   ; rl d
        db 2,0CBh,013h,000h,000h,16   ; rl e
        db 2,0CBh,014h,000h,000h,16   ; rl h
        db 2,0CBh,015h,000h,000h,16   ; rl l
        db 2,0CBh,016h,000h,000h,0   ; rl (hl)
        db 2,0CBh,017h,000h,000h,16   ; rl a
        db 2,0CBh,018h,000h,000h,16   ; rr b
        db 2,0CBh,019h,000h,000h,16   ; rr c
        db 2,0CBh,01Ah,000h,000h,16   ; rr d
        db 2,0CBh,01Bh,000h,000h,16   ; rr e
        db 2,0CBh,01Ch,000h,000h,16   ; rr h
        db 2,0CBh,01Dh,000h,000h,16   ; rr l
        db 2,0CBh,01Eh,000h,000h,0   ; rr (hl)
        db 2,0CBh,01Fh,000h,000h,16   ; rr a
        db 2,0CBh,020h,000h,000h,16   ; sla b
        db 2,0CBh,021h,000h,000h,16   ; sla c
        db 2,0CBh,022h,000h,000h,16   ; sla d
        db 2,0CBh,023h,000h,000h,16   ; sla e
        db 2,0CBh,024h,000h,000h,16   ; sla h
        db 2,0CBh,025h,000h,000h,16   ; sla l
        db 2,0CBh,026h,000h,000h,0   ; sla (hl)
        db 2,0CBh,027h,000h,000h,16   ; sla a
        db 2,0CBh,028h,000h,000h,16   ; sra b
        db 2,0CBh,029h,000h,000h,16   ; sra c
        db 2,0CBh,02Ah,000h,000h,16   ; sra d
        db 2,0CBh,02Bh,000h,000h,16   ; sra e
        db 2,0CBh,02Ch,000h,000h,16   ; sra h
        db 2,0CBh,02Dh,000h,000h,16   ; sra l
        db 2,0CBh,02Eh,000h,000h,0   ; sra (hl)
        db 2,0CBh,02Fh,000h,000h,16   ; sra a
        db 2,0CBh,030h,000h,000h,16   ; sll b
        db 2,0CBh,031h,000h,000h,16   ; sll c
        db 2,0CBh,032h,000h,000h,16   ; sll d
        db 2,0CBh,033h,000h,000h,16   ; sll e
        db 2,0CBh,034h,000h,000h,16   ; sll h
        db 2,0CBh,035h,000h,000h,16   ; sll l
        db 2,0CBh,036h,000h,000h,0   ; sll (hl)
        db 2,0CBh,037h,000h,000h,16   ; sll a
        db 2,0CBh,038h,000h,000h,16   ; srl b
        db 2,0CBh,039h,000h,000h,16   ; srl c
        db 2,0CBh,03Ah,000h,000h,16   ; srl d
        db 2,0CBh,03Bh,000h,000h,16   ; srl e
        db 2,0CBh,03Ch,000h,000h,16   ; srl h
        db 2,0CBh,03Dh,000h,000h,16   ; srl l
        db 2,0CBh,03Eh,000h,000h,0   ; srl (hl)
        db 2,0CBh,03Fh,000h,000h,16   ; srl a
        db 2,0CBh,040h,000h,000h,16   ; bit 0,b
        db 2,0CBh,041h,000h,000h,16   ; bit 0,c
        db 2,0CBh,042h,000h,000h,16   ; bit 0,d
        db 2,0CBh,043h,000h,000h,16   ; bit 0,e
        db 2,0CBh,044h,000h,000h,16   ; bit 0,h
        db 2,0CBh,045h,000h,000h,16   ; bit 0,l
        db 2,0CBh,046h,000h,000h,0   ; bit 0,(hl)
        db 2,0CBh,047h,000h,000h,16   ; bit 0,a
        db 2,0CBh,048h,000h,000h,16   ; bit 1,b
        db 2,0CBh,049h,000h,000h,16   ; bit 1,c
        db 2,0CBh,04Ah,000h,000h,16   ; bit 1,d
        db 2,0CBh,04Bh,000h,000h,16   ; bit 1,e
        db 2,0CBh,04Ch,000h,000h,16   ; bit 1,h
        db 2,0CBh,04Dh,000h,000h,16   ; bit 1,l
        db 2,0CBh,04Eh,000h,000h,0   ; bit 1,(hl)
        db 2,0CBh,04Fh,000h,000h,16   ; bit 1,a
        db 2,0CBh,050h,000h,000h,16   ; bit 2,b
        db 2,0CBh,051h,000h,000h,16   ; bit 2,c
        db 2,0CBh,052h,000h,000h,16   ; bit 2,d
        db 2,0CBh,053h,000h,000h,16   ; bit 2,e
        db 2,0CBh,054h,000h,000h,16   ; bit 2,h
        db 2,0CBh,055h,000h,000h,16   ; bit 2,l
        db 2,0CBh,056h,000h,000h,0   ; bit 2,(hl)
        db 2,0CBh,057h,000h,000h,16   ; bit 2,a
        db 2,0CBh,058h,000h,000h,16   ; bit 3,b
        db 2,0CBh,059h,000h,000h,16   ; bit 3,c
        db 2,0CBh,05Ah,000h,000h,16   ; bit 3,d
        db 2,0CBh,05Bh,000h,000h,16   ; bit 3,e
        db 2,0CBh,05Ch,000h,000h,16   ; bit 3,h
        db 2,0CBh,05Dh,000h,000h,16   ; bit 3,l
        db 2,0CBh,05Eh,000h,000h,0   ; bit 3,(hl)
        db 2,0CBh,05Fh,000h,000h,16   ; bit 3,a
        db 2,0CBh,060h,000h,000h,16   ; bit 4,b
        db 2,0CBh,061h,000h,000h,16   ; bit 4,c
        db 2,0CBh,062h,000h,000h,16   ; bit 4,d
        db 2,0CBh,063h,000h,000h,16   ; bit 4,e
        db 2,0CBh,064h,000h,000h,16   ; bit 4,h
        db 2,0CBh,065h,000h,000h,16   ; bit 4,l
        db 2,0CBh,066h,000h,000h,0   ; bit 4,(hl)
        db 2,0CBh,067h,000h,000h,16   ; bit 4,a
        db 2,0CBh,068h,000h,000h,16   ; bit 5,b
        db 2,0CBh,069h,000h,000h,16   ; bit 5,c
        db 2,0CBh,06Ah,000h,000h,16   ; bit 5,d
        db 2,0CBh,06Bh,000h,000h,16   ; bit 5,e
        db 2,0CBh,06Ch,000h,000h,16   ; bit 5,h
        db 2,0CBh,06Dh,000h,000h,16   ; bit 5,l
        db 2,0CBh,06Eh,000h,000h,0   ; bit 5,(hl)
        db 2,0CBh,06Fh,000h,000h,16   ; bit 5,a
        db 2,0CBh,070h,000h,000h,16   ; bit 6,b
        db 2,0CBh,071h,000h,000h,16   ; bit 6,c
        db 2,0CBh,072h,000h,000h,16   ; bit 6,d
        db 2,0CBh,073h,000h,000h,16   ; bit 6,e
        db 2,0CBh,074h,000h,000h,16   ; bit 6,h
        db 2,0CBh,075h,000h,000h,16   ; bit 6,l
        db 2,0CBh,076h,000h,000h,0   ; bit 6,(hl)
        db 2,0CBh,077h,000h,000h,16   ; bit 6,a
        db 2,0CBh,078h,000h,000h,16   ; bit 7,b
        db 2,0CBh,079h,000h,000h,16   ; bit 7,c
        db 2,0CBh,07Ah,000h,000h,16   ; bit 7,d
        db 2,0CBh,07Bh,000h,000h,16   ; bit 7,e
        db 2,0CBh,07Ch,000h,000h,16   ; bit 7,h
        db 2,0CBh,07Dh,000h,000h,16   ; bit 7,l
        db 2,0CBh,07Eh,000h,000h,0   ; bit 7,(hl)
        db 2,0CBh,07Fh,000h,000h,16   ; bit 7,a
        db 2,0CBh,086h,000h,000h,0   ; res 0,(hl)
        db 2,0CBh,0C6h,000h,000h,0   ; set 0,(hl)
        db 2,0CBh,08Eh,000h,000h,0   ; res 1,(hl)
        db 2,0CBh,0CEh,000h,000h,0   ; set 1,(hl)
        db 2,0CBh,096h,000h,000h,0   ; res 2,(hl)
        db 2,0CBh,0D6h,000h,000h,0   ; set 2,(hl)
        db 2,0CBh,09Eh,000h,000h,0   ; res 3,(hl)
        db 2,0CBh,0DEh,000h,000h,0   ; set 3,(hl)
        db 2,0CBh,0A6h,000h,000h,0   ; res 4,(hl)
        db 2,0CBh,0E6h,000h,000h,0   ; set 4,(hl)
        db 2,0CBh,0AEh,000h,000h,0   ; res 5,(hl)
        db 2,0CBh,0EEh,000h,000h,0   ; set 5,(hl)
        db 2,0CBh,0B6h,000h,000h,0   ; res 6,(hl)
        db 2,0CBh,0F6h,000h,000h,0   ; set 6,(hl)
        db 2,0CBh,0BEh,000h,000h,0   ; res 7,(hl)
        db 2,0CBh,0FEh,000h,000h,0   ; set 7,(hl)
        db 2,0CBh,081h,000h,000h,16   ; res 0,c
        db 2,0CBh,0FFh,000h,000h,16   ; set 7,a
        db 4,0DDh,0CBh,005h,000h,0   ; rlc (ix+5),b
        db 4,0DDh,0CBh,005h,001h,0   ; rlc (ix+5),c
        db 4,0DDh,0CBh,005h,002h,0   ; rlc (ix+5),d
        db 4,0DDh,0CBh,005h,003h,0   ; rlc (ix+5),e
        db 4,0DDh,0CBh,005h,004h,0   ; rlc (ix+5),h
        db 4,0DDh,0CBh,005h,005h,0   ; rlc (ix+5),l
        db 4,0DDh,0CBh,005h,006h,0   ; rlc (ix+5)
        db 4,0DDh,0CBh,005h,007h,0   ; rlc (ix+5),a
        db 4,0DDh,0CBh,005h,008h,0   ; rrc (ix+5),b
        db 4,0DDh,0CBh,005h,009h,0   ; rrc (ix+5),c
        db 4,0DDh,0CBh,005h,00Ah,0   ; rrc (ix+5),d
        db 4,0DDh,0CBh,005h,00Bh,0   ; rrc (ix+5),e
        db 4,0DDh,0CBh,005h,00Ch,0   ; rrc (ix+5),h
        db 4,0DDh,0CBh,005h,00Dh,0   ; rrc (ix+5),l
        db 4,0DDh,0CBh,005h,00Eh,0   ; rrc (ix+5)
        db 4,0DDh,0CBh,005h,00Fh,0   ; rrc (ix+5),a
        db 4,0DDh,0CBh,005h,010h,0   ; rl (ix+5),b
        db 4,0DDh,0CBh,005h,011h,0   ; rl (ix+5),c
        db 4,0DDh,0CBh,005h,012h,0   ; rl (ix+5),d
        db 4,0DDh,0CBh,005h,013h,0   ; rl (ix+5),e
        db 4,0DDh,0CBh,005h,014h,0   ; rl (ix+5),h
        db 4,0DDh,0CBh,005h,015h,0   ; rl (ix+5),l
        db 4,0DDh,0CBh,005h,016h,0   ; rl (ix+5)
        db 4,0DDh,0CBh,005h,017h,0   ; rl (ix+5),a
        db 4,0DDh,0CBh,005h,018h,0   ; rr (ix+5),b
        db 4,0DDh,0CBh,005h,019h,0   ; rr (ix+5),c
        db 4,0DDh,0CBh,005h,01Ah,0   ; rr (ix+5),d
        db 4,0DDh,0CBh,005h,01Bh,0   ; rr (ix+5),e
        db 4,0DDh,0CBh,005h,01Ch,0   ; rr (ix+5),h
        db 4,0DDh,0CBh,005h,01Dh,0   ; rr (ix+5),l
        db 4,0DDh,0CBh,005h,01Eh,0   ; rr (ix+5)
        db 4,0DDh,0CBh,005h,01Fh,0   ; rr (ix+5),a
        db 4,0DDh,0CBh,005h,020h,0   ; sla (ix+5),b
        db 4,0DDh,0CBh,005h,021h,0   ; sla (ix+5),c
        db 4,0DDh,0CBh,005h,022h,0   ; sla (ix+5),d
        db 4,0DDh,0CBh,005h,023h,0   ; sla (ix+5),e
        db 4,0DDh,0CBh,005h,024h,0   ; sla (ix+5),h
        db 4,0DDh,0CBh,005h,025h,0   ; sla (ix+5),l
        db 4,0DDh,0CBh,005h,026h,0   ; sla (ix+5)
        db 4,0DDh,0CBh,005h,027h,0   ; sla (ix+5),a
        db 4,0DDh,0CBh,005h,028h,0   ; sra (ix+5),b
        db 4,0DDh,0CBh,005h,029h,0   ; sra (ix+5),c
        db 4,0DDh,0CBh,005h,02Ah,0   ; sra (ix+5),d
        db 4,0DDh,0CBh,005h,02Bh,0   ; sra (ix+5),e
        db 4,0DDh,0CBh,005h,02Ch,0   ; sra (ix+5),h
        db 4,0DDh,0CBh,005h,02Dh,0   ; sra (ix+5),l
        db 4,0DDh,0CBh,005h,02Eh,0   ; sra (ix+5)
        db 4,0DDh,0CBh,005h,02Fh,0   ; sra (ix+5),a
        db 4,0DDh,0CBh,005h,030h,0   ; sll (ix+5),b
        db 4,0DDh,0CBh,005h,031h,0   ; sll (ix+5),c
        db 4,0DDh,0CBh,005h,032h,0   ; sll (ix+5),d
        db 4,0DDh,0CBh,005h,033h,0   ; sll (ix+5),e
        db 4,0DDh,0CBh,005h,034h,0   ; sll (ix+5),h
        db 4,0DDh,0CBh,005h,035h,0   ; sll (ix+5),l
        db 4,0DDh,0CBh,005h,036h,0   ; sll (ix+5)
        db 4,0DDh,0CBh,005h,037h,0   ; sll (ix+5),a
        db 4,0DDh,0CBh,005h,038h,0   ; srl (ix+5),b
        db 4,0DDh,0CBh,005h,039h,0   ; srl (ix+5),c
        db 4,0DDh,0CBh,005h,03Ah,0   ; srl (ix+5),d
        db 4,0DDh,0CBh,005h,03Bh,0   ; srl (ix+5),e
        db 4,0DDh,0CBh,005h,03Ch,0   ; srl (ix+5),h
        db 4,0DDh,0CBh,005h,03Dh,0   ; srl (ix+5),l
        db 4,0DDh,0CBh,005h,03Eh,0   ; srl (ix+5)
        db 4,0DDh,0CBh,005h,03Fh,0   ; srl (ix+5),a
        db 4,0FDh,0CBh,0FDh,006h,0   ; rlc (iy-3)
        db 4,0FDh,0CBh,0FDh,01Eh,0   ; rr (iy-3)
        db 4,0FDh,0CBh,0FDh,036h,0   ; sll (iy-3)
        db 4,0FDh,0CBh,0FDh,03Eh,0   ; srl (iy-3)
        db 4,0DDh,0CBh,005h,046h,0   ; bit 0,(ix+5)
        db 4,0FDh,0CBh,0FDh,040h,0   ; bit 0,(iy-3) (register field 0)
        db 4,0DDh,0CBh,005h,080h,0   ; res 0,(ix+5) and a register
        db 4,0FDh,0CBh,0FDh,0C7h,0   ; set 0,(iy-3) and a register
        db 4,0DDh,0CBh,005h,04Eh,0   ; bit 1,(ix+5)
        db 4,0FDh,0CBh,0FDh,049h,0   ; bit 1,(iy-3) (register field 1)
        db 4,0DDh,0CBh,005h,089h,0   ; res 1,(ix+5) and a register
        db 4,0FDh,0CBh,0FDh,0CEh,0   ; set 1,(iy-3) and a register
        db 4,0DDh,0CBh,005h,056h,0   ; bit 2,(ix+5)
        db 4,0FDh,0CBh,0FDh,052h,0   ; bit 2,(iy-3) (register field 2)
        db 4,0DDh,0CBh,005h,092h,0   ; res 2,(ix+5) and a register
        db 4,0FDh,0CBh,0FDh,0D5h,0   ; set 2,(iy-3) and a register
        db 4,0DDh,0CBh,005h,05Eh,0   ; bit 3,(ix+5)
        db 4,0FDh,0CBh,0FDh,05Bh,0   ; bit 3,(iy-3) (register field 3)
        db 4,0DDh,0CBh,005h,09Bh,0   ; res 3,(ix+5) and a register
        db 4,0FDh,0CBh,0FDh,0DCh,0   ; set 3,(iy-3) and a register
        db 4,0DDh,0CBh,005h,066h,0   ; bit 4,(ix+5)
        db 4,0FDh,0CBh,0FDh,064h,0   ; bit 4,(iy-3) (register field 4)
        db 4,0DDh,0CBh,005h,0A4h,0   ; res 4,(ix+5) and a register
        db 4,0FDh,0CBh,0FDh,0E3h,0   ; set 4,(iy-3) and a register
        db 4,0DDh,0CBh,005h,06Eh,0   ; bit 5,(ix+5)
        db 4,0FDh,0CBh,0FDh,06Dh,0   ; bit 5,(iy-3) (register field 5)
        db 4,0DDh,0CBh,005h,0ADh,0   ; res 5,(ix+5) and a register
        db 4,0FDh,0CBh,0FDh,0EAh,0   ; set 5,(iy-3) and a register
        db 4,0DDh,0CBh,005h,076h,0   ; bit 6,(ix+5)
        db 4,0FDh,0CBh,0FDh,070h,0   ; bit 6,(iy-3) (register field 0)
        db 4,0DDh,0CBh,005h,0B6h,0   ; res 6,(ix+5) and a register
        db 4,0FDh,0CBh,0FDh,0F1h,0   ; set 6,(iy-3) and a register
        db 4,0DDh,0CBh,005h,07Eh,0   ; bit 7,(ix+5)
        db 4,0FDh,0CBh,0FDh,07Fh,0   ; bit 7,(iy-3) (register field 7)
        db 4,0DDh,0CBh,005h,0BFh,0   ; res 7,(ix+5) and a register
        db 4,0FDh,0CBh,0FDh,0F8h,0   ; set 7,(iy-3) and a register
        db 2,0EDh,040h,000h,000h,34   ; in b,(c) (no WZ probe: z80ex sets WZ after the read)
        db 2,0EDh,041h,000h,000h,32   ; out (c),b
        db 2,0EDh,048h,000h,000h,34   ; in c,(c) (no WZ probe: z80ex sets WZ after the read)
        db 2,0EDh,049h,000h,000h,32   ; out (c),c
        db 2,0EDh,050h,000h,000h,34   ; in d,(c) (no WZ probe: z80ex sets WZ after the read)
        db 2,0EDh,051h,000h,000h,32   ; out (c),d
        db 2,0EDh,058h,000h,000h,34   ; in e,(c) (no WZ probe: z80ex sets WZ after the read)
        db 2,0EDh,059h,000h,000h,32   ; out (c),e
        db 2,0EDh,060h,000h,000h,34   ; in h,(c) (no WZ probe: z80ex sets WZ after the read)
        db 2,0EDh,061h,000h,000h,32   ; out (c),h
        db 2,0EDh,068h,000h,000h,34   ; in l,(c) (no WZ probe: z80ex sets WZ after the read)
        db 2,0EDh,069h,000h,000h,32   ; out (c),l
        db 2,0EDh,070h,000h,000h,32   ; in (c)
        db 2,0EDh,071h,000h,000h,32   ; out (c),0
        db 2,0EDh,078h,000h,000h,34   ; in a,(c) (no WZ probe: z80ex sets WZ after the read)
        db 2,0EDh,079h,000h,000h,32   ; out (c),a
        db 2,0EDh,040h,000h,000h,160   ; in b,(c) with WZ (z80ex differs)
        db 2,0EDh,048h,000h,000h,160   ; in c,(c) with WZ (z80ex differs)
        db 2,0EDh,067h,000h,000h,0   ; rrd
        db 2,0EDh,06Fh,000h,000h,0   ; rld
        db 2,0EDh,057h,000h,000h,16   ; ld a,i
        db 2,0EDh,05Fh,000h,000h,16   ; ld a,r
        db 2,0EDh,0A0h,000h,000h,4   ; ldi
        db 2,0EDh,0A1h,000h,000h,4   ; cpi
        db 2,0EDh,0A2h,000h,000h,36   ; ini
        db 2,0EDh,0A3h,000h,000h,36   ; outi
        db 2,0EDh,0A8h,000h,000h,4   ; ldd
        db 2,0EDh,0A9h,000h,000h,4   ; cpd
        db 2,0EDh,0AAh,000h,000h,36   ; ind
        db 2,0EDh,0ABh,000h,000h,36   ; outd
        db 2,0EDh,0B0h,000h,000h,4   ; ldir
        db 2,0EDh,0B1h,000h,000h,4   ; cpir
        db 2,0EDh,0B2h,000h,000h,36   ; inir
        db 2,0EDh,0B3h,000h,000h,36   ; otir
        db 2,0EDh,0B8h,000h,000h,4   ; lddr
        db 2,0EDh,0B9h,000h,000h,4   ; cpdr
        db 2,0EDh,0BAh,000h,000h,36   ; indr
        db 2,0EDh,0BBh,000h,000h,36   ; otdr
        db 4,0EDh,043h,080h,0D0h,0   ; ld (0D080h),bc
        db 4,0EDh,04Bh,080h,0D0h,0   ; ld bc,(0D080h)
        db 4,0EDh,053h,080h,0D0h,0   ; ld (0D080h),de
        db 4,0EDh,05Bh,080h,0D0h,0   ; ld de,(0D080h)
        db 4,0EDh,063h,080h,0D0h,0   ; ld (0D080h),hl
        db 4,0EDh,06Bh,080h,0D0h,0   ; ld hl,(0D080h)
        db 4,0EDh,073h,080h,0D0h,0   ; ld (0D080h),sp
        db 4,0EDh,07Bh,014h,040h,0   ; ld sp,(4014h): a known stack
        db 1,00Ah,000h,000h,000h,0   ; ld a,(bc)
        db 1,01Ah,000h,000h,000h,0   ; ld a,(de)
        db 1,002h,000h,000h,000h,0   ; ld (bc),a
        db 1,012h,000h,000h,000h,0   ; ld (de),a
        db 3,03Ah,081h,0D0h,000h,0   ; ld a,(0D081h)
        db 3,032h,081h,0D0h,000h,0   ; ld (0D081h),a
        db 3,02Ah,082h,0D0h,000h,0   ; ld hl,(0D082h)
        db 3,022h,082h,0D0h,000h,0   ; ld (0D082h),hl
        db 4,0DDh,02Ah,084h,0D0h,0   ; ld ix,(0D084h)
        db 4,0FDh,022h,084h,0D0h,0   ; ld (0D084h),iy
        db 1,0E3h,000h,000h,000h,0   ; ex (sp),hl
        db 2,0DDh,0E3h,000h,000h,0   ; ex (sp),ix
        db 2,0FDh,0E3h,000h,000h,0   ; ex (sp),iy
        db 2,0DBh,02Fh,000h,000h,0   ; in a,(2Fh)
        db 2,0D3h,02Eh,000h,000h,0   ; out (2Eh),a
        db 1,0EBh,000h,000h,000h,0   ; ex de,hl
        db 2,0DDh,0EBh,000h,000h,0   ; ex de,hl after DD
        db 1,0D9h,000h,000h,000h,16   ; exx
        db 1,008h,000h,000h,000h,16   ; ex af,af'
        db 1,0C1h,000h,000h,000h,0   ; pop bc
        db 1,0D1h,000h,000h,000h,0   ; pop de
        db 1,0E1h,000h,000h,000h,0   ; pop hl
        db 1,0F1h,000h,000h,000h,0   ; pop af
        db 1,0C5h,000h,000h,000h,0   ; push bc
        db 1,0F5h,000h,000h,000h,0   ; push af
        db 2,0DDh,0E1h,000h,000h,0   ; pop ix
        db 2,0FDh,0E5h,000h,000h,0   ; push iy
        db 4,0DDh,036h,005h,077h,0   ; ld (ix+5),77h
        db 3,0FDh,066h,0FDh,000h,0   ; ld h,(iy-3)
        db 3,0DDh,075h,005h,000h,0   ; ld (ix+5),l
        db 2,0DDh,065h,000h,000h,16   ; ld ixh,ixl
        db 2,0FDh,06Ch,000h,000h,16   ; ld iyl,iyh
        db 3,0DDh,026h,099h,000h,16   ; ld ixh,99h
        db 2,0DDh,0F9h,000h,000h,0   ; ld sp,ix
        db 2,0EDh,000h,000h,000h,16   ; ED 00 (no-op)
        db 2,0EDh,077h,000h,000h,16   ; ED 77 (no-op)
        db 2,0EDh,0FFh,000h,000h,16   ; ED FF (no-op)
        db 2,0DDh,004h,000h,000h,16   ; inc b after DD
        db 3,0DDh,0FDh,023h,000h,16   ; inc iy after DD FD
        db 3,0FDh,0DDh,07Ch,000h,16   ; ld a,ixh after FD DD
        db 2,020h,00Eh,000h,000h,24   ; jr nz
        db 2,028h,00Eh,000h,000h,24   ; jr z
        db 2,030h,00Eh,000h,000h,24   ; jr nc
        db 2,038h,00Eh,000h,000h,24   ; jr c
        db 2,018h,00Eh,000h,000h,24   ; jr
        db 2,010h,00Eh,000h,000h,24   ; djnz
        db 3,0C2h,010h,0CDh,000h,24   ; jp nz
        db 3,0C4h,010h,0CDh,000h,24   ; call nz
        db 1,0C0h,000h,000h,000h,24   ; ret nz
        db 3,0CAh,010h,0CDh,000h,24   ; jp z
        db 3,0CCh,010h,0CDh,000h,24   ; call z
        db 1,0C8h,000h,000h,000h,24   ; ret z
        db 3,0D2h,010h,0CDh,000h,24   ; jp nc
        db 3,0D4h,010h,0CDh,000h,24   ; call nc
        db 1,0D0h,000h,000h,000h,24   ; ret nc
        db 3,0DAh,010h,0CDh,000h,24   ; jp c
        db 3,0DCh,010h,0CDh,000h,24   ; call c
        db 1,0D8h,000h,000h,000h,24   ; ret c
        db 3,0E2h,010h,0CDh,000h,24   ; jp po
        db 3,0E4h,010h,0CDh,000h,24   ; call po
        db 1,0E0h,000h,000h,000h,24   ; ret po
        db 3,0EAh,010h,0CDh,000h,24   ; jp pe
        db 3,0ECh,010h,0CDh,000h,24   ; call pe
        db 1,0E8h,000h,000h,000h,24   ; ret pe
        db 3,0F2h,010h,0CDh,000h,24   ; jp p
        db 3,0F4h,010h,0CDh,000h,24   ; call p
        db 1,0F0h,000h,000h,000h,24   ; ret p
        db 3,0FAh,010h,0CDh,000h,24   ; jp m
        db 3,0FCh,010h,0CDh,000h,24   ; call m
        db 1,0F8h,000h,000h,000h,24   ; ret m
        db 1,0C9h,000h,000h,000h,24   ; ret
        db 3,0CDh,010h,0CDh,000h,24   ; call
        db 1,0E9h,000h,000h,000h,88   ; jp (hl)
        db 0

        ds 8000h - $
